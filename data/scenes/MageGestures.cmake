# The skeletal animation source of every clip of the mages that the demo figure does not have,
# written from the figure's own animation source. Each clip is a second of 20 keys plus its end key,
# held for a quarter of a second after it: a clip played to its end shows its last pose, and every
# note falls on a time exact in binary. A hit is the figure's recoil ("coup") and a death or a
# knock-out its fall ("mort"), each stretched to the second, since a hit stops a mage for its clip's
# length; in every other clip the right arm rises and falls while the rest of the body keeps the
# figure's first idle pose.

# The clips that take one of the figure's motions: its recoil for a hit, its fall for a death or a
# knock-out.
set(mage_motion_hit coup)
set(mage_motion_death mort)
set(mage_motion_ko mort)
# The right arm's rotation about x over one clip: sin and cos of half the angle, which rises to 1.4 rad.
set(mage_gesture_arm_x -0.0000 -0.1093 -0.2146 -0.3125 -0.3999 -0.4750 -0.5365 -0.5840 -0.6176 -0.6376 -0.6442
    -0.6376 -0.6176 -0.5840 -0.5365 -0.4750 -0.3999 -0.3125 -0.2146 -0.1093)
set(mage_gesture_arm_w 1.0000 0.9940 0.9767 0.9499 0.9165 0.8800 0.8439 0.8117 0.7865 0.7704 0.7648 0.7704
    0.7865 0.8117 0.8439 0.8800 0.9165 0.9499 0.9767 0.9940)

# A decimal of at most four places as a count of ten-thousandths: the script's arithmetic is integer.
function(to_fixed text out)
    if(NOT text MATCHES "^(-?)([0-9]+)(\\.([0-9]*))?$")
        message(FATAL_ERROR "MageGestures.cmake: ${text} is not a decimal")
    endif()
    set(sign "${CMAKE_MATCH_1}")
    set(units "${CMAKE_MATCH_2}")
    set(places "${CMAKE_MATCH_4}")
    string(LENGTH "${places}" length)
    if(length GREATER 4)
        message(FATAL_ERROR "MageGestures.cmake: ${text} has more than four places")
    endif()
    string(SUBSTRING "${places}0000" 0 4 places)
    math(EXPR value "${sign}(${units} * 10000 + ${places})")
    set(${out} ${value} PARENT_SCOPE)
endfunction()

function(from_fixed value out)
    set(sign "")
    if(value LESS 0)
        set(sign "-")
        math(EXPR value "-(${value})")
    endif()
    math(EXPR units "${value} / 10000")
    # Past 10000, so that the places keep their leading zeros.
    math(EXPR places "${value} % 10000 + 10000")
    string(SUBSTRING "${places}" 1 4 places)
    set(${out} "${sign}${units}.${places}" PARENT_SCOPE)
endfunction()

# The key (its values, space-separated) share/20 of the way from one key to the next, each value
# mixed linearly; the packer normalises the rotations.
function(mix_keys from to share out)
    string(REPLACE " " ";" from "${from}")
    string(REPLACE " " ";" to "${to}")
    set(mixed "")
    foreach(a b IN ZIP_LISTS from to)
        # Most values hold still: those need no arithmetic.
        if(a STREQUAL b)
            list(APPEND mixed ${a})
            continue()
        endif()
        to_fixed(${a} a)
        to_fixed(${b} b)
        math(EXPR value "(${a} * (20 - ${share}) + ${b} * ${share}) / 20")
        from_fixed(${value} value)
        list(APPEND mixed ${value})
    endforeach()
    string(REPLACE ";" " " mixed "${mixed}")
    set(${out} "${mixed}" PARENT_SCOPE)
endfunction()

# The figure's clip stretched over the 21 keys of a second, each key at the same share of the clip:
# <clip>_<bone> for each of the caller's bones, from its <bone>_keys and the clip's first and last
# keys <clip>_debut and <clip>_fin; <clip>_stretched once done.
function(stretch_motion clip)
    math(EXPR span "${${clip}_fin} - ${${clip}_debut}")
    foreach(bone IN LISTS bones)
        set(keys "")
        foreach(i RANGE 20)
            math(EXPR at "${${clip}_debut} + ${i} * ${span} / 20")
            math(EXPR share "${i} * ${span} % 20")
            list(GET ${bone}_keys ${at} key)
            if(share GREATER 0)
                math(EXPR next "${at} + 1")
                list(GET ${bone}_keys ${next} after)
                mix_keys("${key}" "${after}" ${share} key)
            endif()
            list(APPEND keys "${key}")
        endforeach()
        set(${clip}_${bone} "${keys}" PARENT_SCOPE)
    endforeach()
    set(${clip}_stretched TRUE PARENT_SCOPE)
endfunction()

# The animation source holding the clips, into out, from the figure's animation source.
function(mage_gestures figure_source clips out)
    # The figure's bones in its order, each bone's flags and keys, each clip's first and last key.
    file(STRINGS "${figure_source}" lines)
    set(bones "")
    foreach(line IN LISTS lines)
        if(line MATCHES "^rate (.+)$")
            if(NOT CMAKE_MATCH_1 EQUAL 20)
                message(FATAL_ERROR "MageGestures.cmake: the figure's clips must have 20 keys a second")
            endif()
        elseif(line MATCHES "^track ([^ ]+) ([tr]+)$")
            set(bone ${CMAKE_MATCH_1})
            list(APPEND bones ${bone})
            set(${bone}_flags ${CMAKE_MATCH_2})
        elseif(line MATCHES "^key (.+)$")
            list(APPEND ${bone}_keys "${CMAKE_MATCH_1}")
        elseif(line MATCHES "^note ([^ ]+) ([^ ]+)\\.(debut|fin)$")
            set(bound ${CMAKE_MATCH_2}_${CMAKE_MATCH_3})
            to_fixed(${CMAKE_MATCH_1} time)
            math(EXPR ${bound} "${time} * 20 / 10000")
        endif()
    endforeach()

    set(raised_arm "")
    foreach(x w IN ZIP_LISTS mage_gesture_arm_x mage_gesture_arm_w)
        list(APPEND raised_arm "${x} 0 0 ${w}")
    endforeach()
    list(APPEND raised_arm "0 0 0 1")

    set(text "# Every clip of the mages that the demo figure does not have, one second each.\nrate 20\n")
    set(start 0)
    foreach(clip IN LISTS clips)
        from_fixed(${start} at)
        math(EXPR end "${start} + 10000")
        from_fixed(${end} until)
        string(APPEND text "note ${at} ${clip}.debut\nnote ${until} ${clip}.fin\n")
        # The next clip a quarter of a second after this one's end.
        math(EXPR start "${start} + 12500")
        set(motion "${mage_motion_${clip}}")
        if(motion AND NOT ${motion}_stretched)
            stretch_motion(${motion})
        endif()
        foreach(bone IN LISTS bones)
            if(motion)
                set(keys "${${motion}_${bone}}")
            elseif(bone STREQUAL "arm_r")
                set(keys "${raised_arm}")
            else()
                list(GET ${bone}_keys ${attente_debut} idle)
                set(keys "")
                foreach(i RANGE 20)
                    list(APPEND keys "${idle}")
                endforeach()
            endif()
            # The quarter held: four keys after the end key.
            list(GET keys -1 last)
            list(APPEND keys "${last}" "${last}" "${last}" "${last}")
            foreach(key IN LISTS keys)
                string(APPEND ${bone}_track "key ${key}\n")
            endforeach()
        endforeach()
    endforeach()
    foreach(bone IN LISTS bones)
        string(APPEND text "track ${bone} ${${bone}_flags}\n${${bone}_track}")
    endforeach()
    set(${out} "${text}" PARENT_SCOPE)
endfunction()

# Writes the 3D content of the matches from the tables below: the eight arenas (floor, walls, a
# shadow-casting set piece, a light, the intro camera's animation) with their level files, the
# decorations of the projectiles and the eight mage bodies (the demo figure's rig, each mage told
# apart by its robe, hat and staff). The packer's sources and their manifest go into SCENES; the
# level files into GAMEDATA/levels.
# Run as: cmake -DSCENES=<folder> -DGAMEDATA=<folder> -P ArenaScenes.cmake
cmake_minimum_required(VERSION 3.25)
if(NOT SCENES OR NOT GAMEDATA)
    message(FATAL_ERROR "ArenaScenes.cmake: SCENES and GAMEDATA must be set")
endif()

set(manifest "# Written by ArenaScenes.cmake: the arenas, the projectiles' decorations and the mage bodies.\n")

function(write_source path content)
    file(WRITE "${SCENES}/${path}" "${content}")
endfunction()

# A lit box mesh of one colour (0xBBGGRR) and its geometry model; shadow casting when asked. An
# optional fifth argument is the submesh's display state in place of the opaque one.
function(add_box archive_stem size color shadow)
    string(REPLACE "\\" "_" file "${archive_stem}")
    set(state "0x07 0 0.5 0")
    if(ARGC GREATER 4)
        set(state "${ARGV4}")
    endif()
    set(content "lit\n")
    if(shadow)
        string(APPEND content "shadow\n")
    endif()
    string(APPEND content "submesh\ncolors 0x000000 ${color} ${color} 0x000000\nstate ${state}\nbox ${size}\n")
    write_source("${file}.msh.txt" "${content}")
    write_source("${file}.geo.txt" "mesh ${archive_stem}.msh\n")
    set(manifest "${manifest}mesh ${archive_stem}.msh ${file}.msh.txt\n" PARENT_SCOPE)
endfunction()

# ----------------------------------------------------------------------------------------------
# Arenas: folder, level file, floor, walls, set piece (size colour and where its copies stand, each
# "x y z[ qx qy qz qw]"), resting camera. The resting camera stands behind the first team, past the
# near wall, and looks across the floor: every start place and a mage's head above it between the
# heads-up display's panels, and no set piece in the way. It is given twice: as the level file
# writes it (cam_pos "a, b, c" for the world's (a, c, -b); cam_orientation "pitch from straight
# down, roll, yaw" in degrees) and as the intro's last key (place; rotation, the quaternion of
# that pitch and yaw), so that the intro ends where the camera rests.
set(arenas druide magenoir mageblanc vaudou barde necro menta elementaliste)
set(druide_level druid)
set(druide_colors 0x2E6B3A 0x1F4A6B)
set(druide_piece "0.9 3.2 0.9" 0x2A4A6A "0 1.6 0" "0 3.6 0|0 0 0.3827 0.9239")
set(druide_view "1.46, -8.76, 5.36" "62, 0, 10" "1.46 5.36 8.76" "-0.2410 0.0846 0.0211 0.9666")
set(magenoir_level blackmage)
set(magenoir_colors 0x3A2A2A 0x101018)
set(magenoir_piece "0.6 4 0.6" 0x402030 "0 2 0" "-4.5 2 0" "4.5 2 0")
set(magenoir_view "0, -8.59, 6.78" "54, 0, 0" "0 6.78 8.59" "-0.3090 0 0 0.9511")
set(mageblanc_level whitemage)
set(mageblanc_colors 0xD8D8D0 0xB09080)
set(mageblanc_piece "0.7 3 0.7" 0xF0F0F0 "-3.5 1.5 0" "3.5 1.5 0")
set(mageblanc_view "-2.81, -8.23, 5.65" "60, 0, -20" "-2.81 5.65 8.23" "-0.2549 -0.1677 -0.0449 0.9513")
set(vaudou_level vaudou)
set(vaudou_colors 0x305878 0x204060)
set(vaudou_piece "1.2 1.2 1.2" 0x2080C0 "0 0.6 0" "0 1.7 0|0 0.3827 0 0.9239" "0 2.6 0")
set(vaudou_view "0, -8.14, 4.63" "64, 0, 0" "0 4.63 8.14" "-0.2250 0 0 0.9744")
set(barde_level bard)
set(barde_colors 0x3080B0 0x405060)
set(barde_piece "4 0.5 1.5" 0x2050A0 "0 0.25 0" "-4.5 0.8 0" "4.5 0.8 0")
set(barde_view "2.69, -7.9, 6.21" "56, 0, 20" "2.69 6.21 7.9" "-0.2879 0.1661 0.0508 0.9418")
set(necro_level necro)
set(necro_colors 0x404840 0x203020)
set(necro_piece "0.9 1.4 0.3" 0x708070 "-2 0.7 0" "0 0.7 0.4" "2 0.7 0")
set(necro_view "-1.47, -8.85, 6.2" "58, 0, -10" "-1.47 6.2 8.85" "-0.2746 -0.0838 -0.0240 0.9576")
set(menta_level menta)
set(menta_colors 0x805070 0x603050)
set(menta_piece "1.2 1.2 1.2" 0xE080C0 "0 2 0|0.3536 0.1464 0.3536 0.8536" "-4 1 0|0 0 0.3827 0.9239")
set(menta_view "-1.64, -9.79, 5.5" "64, 0, -10" "-1.64 5.5 9.79" "-0.2241 -0.0849 -0.0196 0.9707")
set(elementaliste_level elementalist)
set(elementaliste_colors 0x206090 0x1040A0)
set(elementaliste_piece "0.8 1.6 0.8" 0x10A0E0 "-0.9 0.8 -0.9" "0.9 0.8 -0.9" "-0.9 0.8 0.9" "0.9 0.8 0.9")
set(elementaliste_view "0, -7.96, 5.93" "56, 0, 0" "0 5.93 7.96" "-0.2924 0 0 0.9563")

# The intro: from low in front of the arena, round to its right, to the resting camera (its last key,
# from the arena's table).
set(intro_places "loc linear\nkey 0  0 3 11\nkey 2  7 6 6\n")
set(intro_rotations "rot slerp\nkey 0  -0.0985 0 0 0.9951\nkey 2  -0.2307 0.4042 0.1061 0.8787\n")
# Start places (a, b, c, yaw in degrees; the file's c is up): each team on one side of the floor,
# facing the other.
set(level_places "-2, -3, 0, 180" "2, 3, 0, 0" "2, -3, 0, 180" "-2, 3, 0, 0")

function(write_arena arena)
    set(folder "Arenes\\${arena}")
    list(GET ${arena}_colors 0 floor_color)
    list(GET ${arena}_colors 1 wall_color)
    list(GET ${arena}_piece 0 piece_size)
    list(GET ${arena}_piece 1 piece_color)
    list(SUBLIST ${arena}_piece 2 -1 piece_places)
    list(GET ${arena}_view 0 cam_pos)
    list(GET ${arena}_view 1 cam_orientation)
    list(GET ${arena}_view 2 rest_place)
    list(GET ${arena}_view 3 rest_rotation)
    add_box("${folder}\\floor" "12 0.2 12" ${floor_color} OFF)
    add_box("${folder}\\wall" "12 1.5 0.4" ${wall_color} OFF)
    add_box("${folder}\\piece" "${piece_size}" ${piece_color} ON)
    set(nodes "node arena -\n")
    string(APPEND nodes "node floor arena model ${folder}\\floor.geo at 0 -0.1 0\n")
    string(APPEND nodes "node wall_north arena model ${folder}\\wall.geo at 0 0.75 -6\n")
    string(APPEND nodes "node wall_south arena model ${folder}\\wall.geo at 0 0.75 6\n")
    set(index 0)
    foreach(place IN LISTS piece_places)
        string(REPLACE "|" ";" place "${place}")
        list(GET place 0 at)
        string(APPEND nodes "node piece_${index} arena model ${folder}\\piece.geo at ${at}")
        list(LENGTH place parts)
        if(parts GREATER 1)
            list(GET place 1 rotation)
            string(APPEND nodes " rot ${rotation}")
        endif()
        string(APPEND nodes "\n")
        math(EXPR index "${index} + 1")
    endforeach()
    string(APPEND nodes "node sun - model ${folder}\\sun.lgt at 2 10 3 rot -0.7071 0 0 0.7071\n")
    string(REPLACE "\\" "_" file "${folder}")
    write_source("${file}_sun.lgt.txt" "color 1 0.95 0.9\nintensity 0.9\nfirst 0 0\nsecond 0 0\n")
    write_source("${file}_root.scn.txt" "${nodes}")
    write_source("${file}_camera.anm.txt"
                 "${intro_places}key 4  ${rest_place}\n${intro_rotations}key 4  ${rest_rotation}\n")
    string(APPEND manifest "geommdl ${folder}\\floor.geo ${file}_floor.geo.txt\n")
    string(APPEND manifest "geommdl ${folder}\\wall.geo ${file}_wall.geo.txt\n")
    string(APPEND manifest "geommdl ${folder}\\piece.geo ${file}_piece.geo.txt\n")
    string(APPEND manifest "lightmdl ${folder}\\sun.lgt ${file}_sun.lgt.txt\n")
    string(APPEND manifest "scenemdl ${folder}\\root.RhSceneMdl ${file}_root.scn.txt\n")
    string(APPEND manifest "anim ${folder}\\camera.TsAnim ${file}_camera.anm.txt\n")

    set(level "// The ${arena} arena: free camera, intro camera, background sound, start places.\n")
    string(APPEND level "cam_fov: 60\ncam_pos: ${cam_pos}\ncam_orientation: ${cam_orientation}\n")
    string(APPEND level "cam_dummy: *Arenes\\${arena}\\camera.TsAnim\n")
    string(APPEND level "snd_background: *Arenes\\${arena}\\${arena}_amb.wav\n")
    set(player 1)
    foreach(place IN LISTS level_places)
        string(APPEND level "player${player}_pos: ${place}\n")
        math(EXPR player "${player} + 1")
    endforeach()
    # Two fires in the corners behind the set piece.
    string(APPEND level "particle_emitter: fire_left, -5, 5, 0.2, 0, 0, 0\n")
    string(APPEND level "particle_emitter: fire_right, 5, 5, 0.2, 0, 0, 0\n")
    string(APPEND level "light: sun, 2, -3, 10, 0, 0, 0\n")
    file(WRITE "${GAMEDATA}/levels/${${arena}_level}.txt" "${level}")
    set(manifest "${manifest}" PARENT_SCOPE)
endfunction()

foreach(arena IN LISTS arenas)
    write_arena(${arena})
endforeach()

# ----------------------------------------------------------------------------------------------
# Projectile decorations: geometry model, size, colour and, for one that wraps a whole mage, a
# see-through display state; and the spinning clips of their animations.
# See-through: colour writes and depth test without depth writes (flags 0x05), and blend mode 3
# weighted by the blend factor (0x6000 | 0x60000), so the frame keeps 0.6 of the mage inside.
set(see_through "0x05 0x66000 0.4 0")
set(decorations
    "Objects\\fireball\\Box01|0.35 0.35 0.35|0x1070F0"
    "Objects\\aura\\Cylinder01|0.9 1.8 0.9|0x601040|${see_through}"
    "Objects\\demon\\objpolymsh|0.6 0.9 0.6|0x1010C0"
    "Objects\\feuilles\\Object02|0.5 0.06 0.5|0x20C040"
    "Objects\\ronce\\Lierre|0.12 0.9 0.12|0x105020"
    "Objects\\ours\\objpolymsh|0.8 0.8 1.1|0x204070"
    "Objects\\feuilles\\Object01|0.3 0.3 0.06|0x60F090"
    "Objects\\balle\\balle|0.25 0.25 0.25|0xF0F0A0"
    "Objects\\lotus\\lotusFX|0.8 0.06 0.8|0xC060F0"
    "Objects\\healmentaf\\heal|0.3 0.3 0.3|0x40F0F0"
    "Objects\\telementaf\\telekinesieFX|0.15 0.6 0.15|0xF06020")
foreach(entry IN LISTS decorations)
    string(REPLACE "|" ";" entry "${entry}")
    list(GET entry 0 stem)
    list(GET entry 1 size)
    list(GET entry 2 color)
    set(state "")
    list(LENGTH entry fields)
    if(fields GREATER 3)
        list(GET entry 3 state)
    endif()
    add_box("${stem}" "${size}" ${color} OFF ${state})
    string(REPLACE "\\" "_" file "${stem}")
    string(APPEND manifest "geommdl ${stem}.RhGeomMdl ${file}.geo.txt\n")
endforeach()
set(spins
    "Objects\\fireball\\Box01_TR|anim_01"
    "Objects\\aura\\Cylinder01_TR|fire"
    "Objects\\feuilles\\Dummy01_TR|anim_01"
    "Objects\\ronce\\Dummy01_TR|ronce"
    "Objects\\balle\\balle_TR|anim_01"
    "Objects\\lotus\\lotusFX_TR|lotus"
    "Objects\\healmentaf\\heal_TR|healFX"
    "Objects\\telementaf\\telekinesieFX_TR|telekinesieFX")
foreach(entry IN LISTS spins)
    string(REPLACE "|" ";" entry "${entry}")
    list(GET entry 0 stem)
    list(GET entry 1 clip)
    string(REPLACE "\\" "_" file "${stem}")
    write_source("${file}.anm.txt"
                 "rot axis loop\nkey 0 0 1 0 0\nkey 0.5 0 1 0 3.1416\nkey 1 0 1 0 3.1416\nnote 0 ${clip}.debut\nnote 1 ${clip}.fin\n")
    string(APPEND manifest "anim ${stem}.TsAnim ${file}.anm.txt\n")
endforeach()

# ----------------------------------------------------------------------------------------------
# Mage bodies: the demo figure's skeleton, skin and clips, plus one animation holding every clip
# name the other forms use (MageGestures.cmake).
set(more_clips hit death attack invocation protection heal iddle attaque attaquelevitation solair levitation
    incantation idle ko fleches telekinesie kata projection ondedestabilisante meditation deferlantementale)
include("${CMAKE_CURRENT_LIST_DIR}/MageGestures.cmake")
mage_gestures("${CMAKE_CURRENT_LIST_DIR}/../files/figure/corps.txt" "${more_clips}" gestures)
write_source("mages_gestes.ska.txt" "${gestures}")
string(APPEND manifest "skelanim mages\\gestes.ska mages_gestes.ska.txt\n")

# Name, robe (size, colour) on the chest, hat (size, colour) on the head, staff colour.
set(mages
    "Personnages\\Druidesse\\Bone_root|0.5 0.7 0.34|0x208030|0.5 0.08 0.5|0x206040|0x104060"
    "Personnages\\MageNoir\\bip_man|0.56 0.8 0.38|0x201018|0.22 0.6 0.22|0x100808|0x2020A0"
    "Personnages\\MageBlanche\\mageblanche|0.5 0.7 0.34|0xF0F0F0|0.3 0.3 0.3|0xE0E0FF|0xF0D060"
    "Personnages\\MageBlanc\\B_root_Mageblanc|0.56 0.8 0.38|0xE0E0E0|0.2 0.55 0.2|0xFFFFFF|0xD0B040"
    "Personnages\\VaudouH\\Bones_ROOT|0.56 0.8 0.38|0x3070C0|0.6 0.12 0.6|0x2040F0|0x206020"
    "Personnages\\BardeF\\BardeF|0.5 0.7 0.34|0x2060E0|0.45 0.12 0.3|0x20A0F0|0x0080C0"
    "Personnages\\MentaF\\Menta|0.5 0.7 0.34|0xC040A0|0.28 0.28 0.28|0xF080E0|0xA020A0"
    "Personnages\\MentaH\\menta|0.56 0.8 0.38|0x902070|0.3 0.45 0.3|0xE060C0|0x601060")
foreach(entry IN LISTS mages)
    string(REPLACE "|" ";" entry "${entry}")
    list(GET entry 0 stem)
    list(GET entry 1 robe_size)
    list(GET entry 2 robe_color)
    list(GET entry 3 hat_size)
    list(GET entry 4 hat_color)
    list(GET entry 5 staff_color)
    add_box("${stem}_robe" "${robe_size}" ${robe_color} ON)
    add_box("${stem}_hat" "${hat_size}" ${hat_color} ON)
    add_box("${stem}_staff" "0.05 1.5 0.05" ${staff_color} ON)
    string(REPLACE "\\" "_" file "${stem}")
    foreach(part robe hat staff)
        string(APPEND manifest "geommdl ${stem}_${part}.geo ${file}_${part}.geo.txt\n")
    endforeach()
    set(body "skeleton figure\\figure.skl\nanim figure\\corps.ska\nanim figure\\sorts.ska\nanim mages\\gestes.ska\n")
    string(APPEND body "geom figure\\figure.geo\n")
    string(APPEND body "geom ${stem}_robe.geo bone chest at 0 0.05 0\n")
    string(APPEND body "geom ${stem}_hat.geo bone head at 0 0.2 0\n")
    string(APPEND body "geom ${stem}_staff.geo bone hand_r at 0 -0.05 0\n")
    write_source("${file}.bdy.txt" "${body}")
    string(APPEND manifest "bodymdl ${stem}.RhBodyMdl ${file}.bdy.txt\n")
endforeach()

file(WRITE "${SCENES}/scenes.manifest" "${manifest}")

# Run by CTest before the tests start: lists the tests of one gtest executable and registers one
# CTest test per suite, so a suite's tests share one process (one sanitizer start-up, one GL driver
# load). Instances of a parameterised or typed suite ("Prefix/Suite", "Suite/0") join their suite's
# test. A suite named in SPLIT gets one CTest test per gtest test instead, each with a two-test
# suite's limit: such a test plays whole matches, up to two of them.

# CTest reads this file with its own default policies; include() keeps these to this file.
cmake_policy(VERSION 3.25)

# Unambiguous for the names gtest lists: letters, digits, '_', '/' and '.'.
function(ts_suite_command out)
    set(line "")
    foreach(word IN LISTS ARGN)
        string(APPEND line " [==[${word}]==]")
    endforeach()
    set(${out} "${line}" PARENT_SCOPE)
endfunction()

# The suite a listed suite name belongs to: "Prefix/Suite/0" -> "Suite".
function(ts_base_suite listed out)
    string(REGEX REPLACE "/[0-9]+$" "" base "${listed}")
    string(REGEX REPLACE "^.*/" "" base "${base}")
    set(${out} "${base}" PARENT_SCOPE)
endfunction()

function(ts_write_suite_tests)
    cmake_parse_arguments(ARG "" "EXECUTABLE;PREFIX;CTEST_FILE;CALLER;WORKING_DIR;ENVIRONMENT;TIMEOUT_BASE;TIMEOUT_PER_TEST"
                          "SPLIT" ${ARGN})
    execute_process(COMMAND "${ARG_EXECUTABLE}" --gtest_list_tests
                    WORKING_DIRECTORY "${ARG_WORKING_DIR}"
                    TIMEOUT 60
                    OUTPUT_VARIABLE output
                    RESULT_VARIABLE result)
    if(NOT result EQUAL 0)
        message(FATAL_ERROR "Cannot list the tests of ${ARG_EXECUTABLE} (${result}):\n${output}")
    endif()
    # Comments carry type and parameter values, which may hold any character.
    string(REGEX REPLACE " +#[^\n]*" "" output "${output}")
    string(REPLACE "\n" ";" lines "${output}")

    set(bases "")
    set(listed "")
    foreach(line IN LISTS lines)
        if(line MATCHES "^([A-Za-z_][A-Za-z0-9_/]*)\\.$")
            set(listed "${CMAKE_MATCH_1}")
            ts_base_suite("${listed}" base)
            if(NOT base IN_LIST bases AND NOT listed MATCHES "^DISABLED_|/DISABLED_")
                list(APPEND bases "${base}")
            endif()
            list(APPEND "filter_${base}" "${listed}.*")
        elseif(line MATCHES "^  ([A-Za-z0-9_/]+)$" AND listed)
            # Every later match, even a failed one, clears the captured name.
            set(test "${CMAKE_MATCH_1}")
            ts_base_suite("${listed}" base)
            if(NOT test MATCHES "^DISABLED_")
                list(APPEND "tests_${base}" "${listed}.${test}")
            endif()
        endif()
    endforeach()

    set(script "")
    set(common WORKING_DIRECTORY "${ARG_WORKING_DIR}" ENVIRONMENT "${ARG_ENVIRONMENT}")
    foreach(base IN LISTS bases)
        list(LENGTH "tests_${base}" count)
        if(count EQUAL 0)
            continue()
        endif()
        if(base IN_LIST ARG_SPLIT)
            math(EXPR timeout "${ARG_TIMEOUT_BASE} + 2 * ${ARG_TIMEOUT_PER_TEST}")
            foreach(test IN LISTS "tests_${base}")
                ts_suite_command(add "${ARG_PREFIX}.${test}" "${ARG_EXECUTABLE}" "--gtest_filter=${test}")
                ts_suite_command(properties "${ARG_PREFIX}.${test}" PROPERTIES ${common} TIMEOUT ${timeout}
                                 SKIP_REGULAR_EXPRESSION "\\[  SKIPPED \\]")
                string(APPEND script "add_test(${add})\nset_tests_properties(${properties})\n")
            endforeach()
            continue()
        endif()
        # Not skipped as a whole when one test skips: the others' results would be hidden.
        list(JOIN "filter_${base}" ":" filter)
        math(EXPR timeout "${ARG_TIMEOUT_BASE} + ${ARG_TIMEOUT_PER_TEST} * ${count}")
        ts_suite_command(add "${ARG_PREFIX}.${base}" "${ARG_EXECUTABLE}" "--gtest_filter=${filter}")
        # A fresh machine has no cost data: the longest groups start first.
        ts_suite_command(properties "${ARG_PREFIX}.${base}" PROPERTIES ${common} TIMEOUT ${timeout}
                         COST ${count})
        string(APPEND script "add_test(${add})\nset_tests_properties(${properties})\n")
    endforeach()
    file(WRITE "${ARG_CTEST_FILE}" "${script}")
endfunction()

# Lists again only when the executable, the calling file or this script changed since the last time.
function(ts_add_suite_tests)
    cmake_parse_arguments(ARG "" "EXECUTABLE;PREFIX;CTEST_FILE;CALLER" "" ${ARGN})
    if(NOT EXISTS "${ARG_EXECUTABLE}")
        add_test("${ARG_PREFIX}_NOT_BUILT" "${ARG_PREFIX}_NOT_BUILT")
        return()
    endif()
    if(NOT EXISTS "${ARG_CTEST_FILE}" OR
       NOT "${ARG_CTEST_FILE}" IS_NEWER_THAN "${ARG_EXECUTABLE}" OR
       NOT "${ARG_CTEST_FILE}" IS_NEWER_THAN "${ARG_CALLER}" OR
       NOT "${ARG_CTEST_FILE}" IS_NEWER_THAN "${CMAKE_CURRENT_FUNCTION_LIST_FILE}")
        ts_write_suite_tests(${ARGN})
    endif()
    include("${ARG_CTEST_FILE}")
endfunction()

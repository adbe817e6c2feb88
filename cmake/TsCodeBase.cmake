set(TS_SUITE_TESTS_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/TsSuiteTests.cmake)

# One library per code base: every .cpp below the given source folders is compiled;
# headers are found through the given include folders.
function(ts_add_codebase name)
    cmake_parse_arguments(ARG "" "" "SOURCE_DIRS;PUBLIC_INCLUDES;PRIVATE_INCLUDES;DEPS;PRIVATE_DEPS" ${ARGN})
    set(sources)
    foreach(dir IN LISTS ARG_SOURCE_DIRS)
        file(GLOB_RECURSE found CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.cpp)
        list(APPEND sources ${found})
    endforeach()
    if(sources)
        add_library(${name} STATIC ${sources})
        set(scope PUBLIC)
        target_include_directories(${name} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR} ${ARG_PRIVATE_INCLUDES})
        target_link_libraries(${name} PRIVATE ${ARG_PRIVATE_DEPS})
    else()
        add_library(${name} INTERFACE)
        set(scope INTERFACE)
    endif()
    foreach(dir IN LISTS ARG_PUBLIC_INCLUDES)
        target_include_directories(${name} ${scope} ${CMAKE_CURRENT_SOURCE_DIR}/${dir})
    endforeach()
    target_link_libraries(${name} ${scope} ${ARG_DEPS})
endfunction()

# One test executable per code base, from every .cpp of its tests folder. Each gtest suite runs in a
# process of its own, and the whole executable runs in one as well: fixtures leave process-wide
# state as they found it. A suite named in SPLIT_SUITES is one CTest test per gtest test: for tests
# long enough that a whole suite of them would near its limit on a busy machine.
function(ts_add_tests name)
    cmake_parse_arguments(ARG "" "DIR" "DEPS;SPLIT_SUITES" ${ARGN})
    if(NOT ARG_DIR)
        set(ARG_DIR tests)
    endif()
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${ARG_DIR}/*.cpp)
    if(NOT sources)
        return()
    endif()
    add_executable(${name} ${sources})
    target_include_directories(${name} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/${ARG_DIR})
    target_link_libraries(${name} PRIVATE ${ARG_DEPS} ts_testing GTest::gtest GTest::gmock)
    # Parsing GoogleTest's header is a large share of each test unit's compile time.
    target_precompile_headers(${name} PRIVATE <gtest/gtest.h>)
    ts_discover_suites(${name} SPLIT_SUITES ${ARG_SPLIT_SUITES})
endfunction()

# The tests are listed when CTest starts, from the built executable (see TsSuiteTests.cmake).
# Timeouts grow with a suite's size: a minute to start, then half a minute a test.
function(ts_discover_suites name)
    cmake_parse_arguments(ARG "" "" "SPLIT_SUITES" ${ARGN})
    set(include_file "${CMAKE_CURRENT_BINARY_DIR}/${name}_include.cmake")
    file(GENERATE OUTPUT "${include_file}" CONTENT
"include([==[${TS_SUITE_TESTS_SCRIPT}]==])
ts_add_suite_tests(
    EXECUTABLE [==[$<TARGET_FILE:${name}>]==]
    PREFIX ${name}
    CTEST_FILE [==[${CMAKE_CURRENT_BINARY_DIR}/${name}_suites.cmake]==]
    CALLER \"\${CMAKE_CURRENT_LIST_FILE}\"
    WORKING_DIR [==[${CMAKE_CURRENT_BINARY_DIR}]==]
    ENVIRONMENT [==[TS_TEST_BINARY_DIR=${CMAKE_BINARY_DIR}]==]
    TIMEOUT_BASE 60
    TIMEOUT_PER_TEST 30
    SPLIT ${ARG_SPLIT_SUITES})
")
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${include_file}")
endfunction()

# Targets that hold the program's texts: their sources are UTF-8, their narrow strings the 8-bit
# Latin-1 that the fonts, the texts and the files use. Accented literals are written as they read.
function(ts_latin1_texts)
    foreach(target IN LISTS ARGN)
        target_compile_options(${target} PRIVATE -fexec-charset=ISO-8859-1)
    endforeach()
endfunction()

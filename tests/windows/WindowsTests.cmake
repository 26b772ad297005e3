# Windows: every suite's sources that fit Windows go into one executable, since every process
# started under Wine costs seconds. Each area's CMakeLists.txt names its suite's other sources
# after NOT_ON_WINDOWS (tests that drive X11, start /bin/sh or child processes, point HOME
# elsewhere, or load a test library of their own), so the list lives with the suites.
set(BUILD_GMOCK ON CACHE BOOL "" FORCE)
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(gtest_disable_pthreads ON CACHE BOOL "" FORCE)
add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)

set(zelvo_tests_root ${CMAKE_CURRENT_LIST_DIR}/..)

# zelvo_add_test_suite(name sources... [NOT_ON_WINDOWS sources...] [RESOURCE_LOCK lock]): the
# suite's sources that fit Windows, compiled once with their area's fixture folder as the object
# library `name`, which the Windows test program links. A suite with none of them adds nothing.
function(zelvo_add_test_suite name)
    cmake_parse_arguments(PARSE_ARGV 1 suite "" "RESOURCE_LOCK" "NOT_ON_WINDOWS")
    if(NOT suite_UNPARSED_ARGUMENTS)
        return()
    endif()
    add_library(${name} OBJECT ${suite_UNPARSED_ARGUMENTS})
    target_include_directories(${name} PUBLIC ${zelvo_tests_root})
    target_compile_definitions(${name} PRIVATE
        ZELVO_TEST_FIXTURES="${CMAKE_CURRENT_SOURCE_DIR}/fixtures"
        ZELVO_OUTPUT_DIR="${ZELVO_OUTPUT_DIR}")
    target_link_libraries(${name} PUBLIC zelvo_engine zelvo_sim_core gtest gmock)
    set_property(GLOBAL APPEND PROPERTY zelvo_windows_suites ${name})
endfunction()

# The one test program, once every area has added its suite.
function(zelvo_add_windows_test_program)
    get_property(suites GLOBAL PROPERTY zelvo_windows_suites)
    add_executable(zelvo_windows_tests ${zelvo_tests_root}/TestMain.cpp)
    target_link_libraries(zelvo_windows_tests PRIVATE ${suites})
    set_target_properties(zelvo_windows_tests PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
    add_dependencies(zelvo_windows_tests ZelvoInterface)
endfunction()

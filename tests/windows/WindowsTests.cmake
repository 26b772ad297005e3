# Windows: the suites that fit Windows, in one executable, since every process started under
# Wine costs seconds. Left out: tests that drive X11, start /bin/sh or child processes, point
# HOME elsewhere, or load a test library of their own.
set(BUILD_GMOCK ON CACHE BOOL "" FORCE)
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(gtest_disable_pthreads ON CACHE BOOL "" FORCE)
add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)

set(tests_root ${CMAKE_CURRENT_SOURCE_DIR})
set(zelvo_windows_suites
    core ClockTest.cpp ThreadJobRunnerTest.cpp
    device DeviceErrorTextTest.cpp SpeakerPowerTest.cpp
    report LocalHttpServer.cpp ReportEndpointTest.cpp ReportPostTest.cpp ReportSummaryTest.cpp
    sim ScenarioTest.cpp SimulatedChainTest.cpp
    transfer HexImageReaderTest.cpp HexChunksTest.cpp SmpsImageCheckTest.cpp RebootWaitJobTest.cpp PauseJobTest.cpp
             HexUploadJobTest.cpp LdrUploadJobTest.cpp
    ui DeviceDiscoveryTest.cpp
    update FirmwareCatalogueTest.cpp EmbeddedImageTest.cpp VersionReadoutTest.cpp ComponentUpdateTest.cpp
           AutomaticUpdateTest.cpp FaultInjectionTest.cpp FirmwareFileNameTest.cpp ManualUpdateTest.cpp
           CheckedReadTest.cpp
    app StartupLinesTest.cpp
    cli CommandLineOptionsTest.cpp)

add_executable(zelvo_windows_tests
    ${tests_root}/TestMain.cpp
    ${PROJECT_SOURCE_DIR}/cli/CommandLineOptions.cpp)

# Each area's sources keep their own fixture folder, as in their own suites.
set(area "")
foreach(entry ${zelvo_windows_suites})
    if(IS_DIRECTORY ${tests_root}/${entry})
        set(area ${entry})
        continue()
    endif()
    set(source ${tests_root}/${area}/${entry})
    target_sources(zelvo_windows_tests PRIVATE ${source})
    set_source_files_properties(${source} PROPERTIES
        COMPILE_DEFINITIONS "ZELVO_TEST_FIXTURES=\"${tests_root}/${area}/fixtures\"")
endforeach()

target_include_directories(zelvo_windows_tests PRIVATE ${tests_root})
target_compile_definitions(zelvo_windows_tests PRIVATE ZELVO_OUTPUT_DIR="${ZELVO_OUTPUT_DIR}")
target_link_libraries(zelvo_windows_tests PRIVATE zelvo_engine zelvo_sim_core gtest gmock)
set_target_properties(zelvo_windows_tests PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
add_dependencies(zelvo_windows_tests ZelvoInterface)

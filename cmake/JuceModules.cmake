# The JUCE modules are compiled once per build tree into this one static
# library; the engine, both executables, the simulated device library and the
# tests all link it.
if(WIN32)
    include(${CMAKE_CURRENT_LIST_DIR}/WindowsImageLibraries.cmake)
else()
    find_package(PkgConfig REQUIRED)
    pkg_check_modules(ZELVO_CURL REQUIRED IMPORTED_TARGET libcurl)
    pkg_check_modules(ZELVO_IMAGE_LIBS REQUIRED IMPORTED_TARGET libpng libjpeg zlib)
endif()

add_library(juce_modules STATIC)

target_link_libraries(juce_modules
    PRIVATE
        juce::juce_core
        juce::juce_data_structures
        juce::juce_events
        juce::juce_graphics
        juce::juce_gui_basics
    PUBLIC
        juce::juce_recommended_config_flags
        juce::juce_recommended_warning_flags)

if(WIN32)
    # Windows brings its own HTTP stack (WinINet), so no curl there.
    target_link_libraries(juce_modules PUBLIC zelvo_windows_image_libraries)
else()
    target_link_libraries(juce_modules PUBLIC PkgConfig::ZELVO_CURL PkgConfig::ZELVO_IMAGE_LIBS)
endif()

target_compile_definitions(juce_modules
    PUBLIC
        JUCE_MODAL_LOOPS_PERMITTED=1
        JUCE_USE_CURL=1
        JUCE_WEB_BROWSER=0
        JUCE_DISPLAY_SPLASH_SCREEN=0
        JUCE_REPORT_APP_USAGE=0
        JUCE_STANDALONE_APPLICATION=1
        JUCE_STRICT_REFCOUNTEDPOINTER=1
        JUCE_INCLUDE_ZLIB_CODE=0
        JUCE_INCLUDE_PNGLIB_CODE=0
        JUCE_INCLUDE_JPEGLIB_CODE=0
        JUCE_APPLICATION_NAME_STRING="Zelvo Update Tool"
        # Written once, in the project() call of the top CMakeLists.txt; tests compare with this.
        JUCE_APPLICATION_VERSION_STRING="${PROJECT_VERSION}"
    INTERFACE
        $<TARGET_PROPERTY:juce_modules,COMPILE_DEFINITIONS>)

target_include_directories(juce_modules
    INTERFACE
        $<TARGET_PROPERTY:juce_modules,INCLUDE_DIRECTORIES>)

# The framework's own sources warn with this compiler; our code keeps every warning on.
target_compile_options(juce_modules PRIVATE -Wno-dangling-pointer -Wno-deprecated-declarations)
if(WIN32)
    # Its notice that MinGW builds draw text through GDI rather than DirectWrite.
    target_compile_options(juce_modules PRIVATE -Wno-cpp)
endif()

set_target_properties(juce_modules PROPERTIES
    POSITION_INDEPENDENT_CODE ON
    VISIBILITY_INLINES_HIDDEN ON
    C_VISIBILITY_PRESET hidden
    CXX_VISIBILITY_PRESET hidden)

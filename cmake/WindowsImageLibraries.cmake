# libpng and libjpeg-turbo built for MinGW by scripts/install-windows-deps.sh, and Debian's MinGW
# zlib; all static, so the executables need no DLL of ours besides the device library.
set(ZELVO_WINDOWS_DEPS_DIR "${PROJECT_SOURCE_DIR}/build-win-deps" CACHE PATH
    "Folder holding prefix/ with the image libraries built for MinGW")
set(zelvo_deps_prefix "${ZELVO_WINDOWS_DEPS_DIR}/prefix")

find_library(ZELVO_MINGW_ZLIB NAMES libz.a REQUIRED)

foreach(library libpng16.a libjpeg.a)
    if(NOT EXISTS "${zelvo_deps_prefix}/lib/${library}")
        message(FATAL_ERROR "${zelvo_deps_prefix}/lib/${library} is missing: run scripts/install-windows-deps.sh")
    endif()
endforeach()

add_library(zelvo_windows_image_libraries INTERFACE)
target_include_directories(zelvo_windows_image_libraries INTERFACE "${zelvo_deps_prefix}/include")
target_link_libraries(zelvo_windows_image_libraries INTERFACE
    "${zelvo_deps_prefix}/lib/libpng16.a"
    "${zelvo_deps_prefix}/lib/libjpeg.a"
    "${ZELVO_MINGW_ZLIB}")

# Windows names the device library ZelvoInterface.dll, without the "lib" MinGW would add.
set(CMAKE_SHARED_LIBRARY_PREFIX "")

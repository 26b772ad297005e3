# The firmware images built into the tool, one for each role of roles.csv. A real image placed
# in this folder under its role's file name is embedded as it is; every other role gets a
# generated placeholder. The images embedded are also copied to firmware/images/ in the build
# tree, from where the packages take them. (Python's -B: no byte code in the source tree.)
find_package(Python3 REQUIRED COMPONENTS Interpreter)

set(zelvo_firmware_source_dir ${CMAKE_CURRENT_LIST_DIR})
set(zelvo_firmware_build_dir ${CMAKE_CURRENT_BINARY_DIR}/firmware)
set(zelvo_firmware_table ${zelvo_firmware_source_dir}/roles.csv)
set(zelvo_firmware_scripts
    ${zelvo_firmware_source_dir}/roles.py
    ${zelvo_firmware_source_dir}/embed_images.py
    ${zelvo_firmware_source_dir}/make_placeholders.py)

# The file names: the first column of the table, below its header line.
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${zelvo_firmware_table})
file(STRINGS ${zelvo_firmware_table} zelvo_firmware_rows)
list(REMOVE_AT zelvo_firmware_rows 0)

# Re-runs the configuration when an image is added to or removed from this folder.
file(GLOB zelvo_supplied_images CONFIGURE_DEPENDS ${zelvo_firmware_source_dir}/*.hex ${zelvo_firmware_source_dir}/*.ldr)

set(zelvo_placeholder_outputs)
set(zelvo_embed_arguments)
set(zelvo_embed_inputs)
set(zelvo_packaged_images)
foreach(row ${zelvo_firmware_rows})
    string(REGEX REPLACE ",.*" "" role_file "${row}")
    if(EXISTS ${zelvo_firmware_source_dir}/${role_file})
        set(role_path ${zelvo_firmware_source_dir}/${role_file})
    else()
        set(role_path ${zelvo_firmware_build_dir}/placeholders/${role_file})
        list(APPEND zelvo_placeholder_outputs ${role_path})
    endif()
    list(APPEND zelvo_embed_arguments ${role_file}=${role_path})
    list(APPEND zelvo_embed_inputs ${role_path})
    list(APPEND zelvo_packaged_images ${zelvo_firmware_build_dir}/images/${role_file})
endforeach()

if(zelvo_placeholder_outputs)
    add_custom_command(OUTPUT ${zelvo_placeholder_outputs}
        COMMAND Python3::Interpreter -B ${zelvo_firmware_source_dir}/make_placeholders.py
                ${zelvo_firmware_build_dir}/placeholders
        DEPENDS ${zelvo_firmware_scripts} ${zelvo_firmware_table}
        COMMENT "Generating placeholder firmware images"
        VERBATIM)
endif()

# images/ is made anew, so an image whose role has left the table leaves the packages too.
add_custom_command(
    OUTPUT ${zelvo_firmware_build_dir}/ZelvoFirmwareImages.cpp ${zelvo_firmware_build_dir}/ZelvoFirmwareImages.h
           ${zelvo_packaged_images}
    COMMAND Python3::Interpreter -B ${zelvo_firmware_source_dir}/embed_images.py ${zelvo_firmware_build_dir}
            ${zelvo_embed_arguments}
    COMMAND ${CMAKE_COMMAND} -E rm -rf ${zelvo_firmware_build_dir}/images
    COMMAND ${CMAKE_COMMAND} -E make_directory ${zelvo_firmware_build_dir}/images
    COMMAND ${CMAKE_COMMAND} -E copy ${zelvo_embed_inputs} ${zelvo_firmware_build_dir}/images/
    DEPENDS ${zelvo_firmware_scripts} ${zelvo_firmware_table} ${zelvo_embed_inputs}
    COMMENT "Embedding firmware images"
    VERBATIM)

add_library(zelvo_firmware_images STATIC ${zelvo_firmware_build_dir}/ZelvoFirmwareImages.cpp)
target_include_directories(zelvo_firmware_images PUBLIC ${zelvo_firmware_build_dir})
set_target_properties(zelvo_firmware_images PROPERTIES POSITION_INDEPENDENT_CODE ON)
target_link_libraries(zelvo_resources INTERFACE zelvo_firmware_images)

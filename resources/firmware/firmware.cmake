# The six firmware images built into the tool. A real image placed in this folder under its
# role's file name is embedded as it is; every other role gets a generated placeholder.
find_package(Python3 REQUIRED COMPONENTS Interpreter)

set(zelvo_firmware_source_dir ${CMAKE_CURRENT_LIST_DIR})
set(zelvo_firmware_build_dir ${CMAKE_CURRENT_BINARY_DIR}/firmware)
set(zelvo_firmware_roles
    picApp=picApp.hex
    lmxApp=lmxApp.hex
    dspBootloader=dspBootloader.ldr
    dspApp=dspApp.ldr
    controllerLine1=controllerLine1.ldr
    controllerLine2=controllerLine2.ldr)

# Re-runs the configuration when an image is added to or removed from this folder.
file(GLOB zelvo_supplied_images CONFIGURE_DEPENDS ${zelvo_firmware_source_dir}/*.hex ${zelvo_firmware_source_dir}/*.ldr)

set(zelvo_placeholder_outputs)
set(zelvo_embed_arguments)
set(zelvo_embed_inputs)
foreach(role ${zelvo_firmware_roles})
    string(REPLACE "=" ";" role_parts ${role})
    list(GET role_parts 0 role_name)
    list(GET role_parts 1 role_file)
    if(EXISTS ${zelvo_firmware_source_dir}/${role_file})
        set(role_path ${zelvo_firmware_source_dir}/${role_file})
    else()
        set(role_path ${zelvo_firmware_build_dir}/placeholders/${role_file})
        list(APPEND zelvo_placeholder_outputs ${role_path})
    endif()
    list(APPEND zelvo_embed_arguments ${role_name}=${role_path})
    list(APPEND zelvo_embed_inputs ${role_path})
endforeach()

if(zelvo_placeholder_outputs)
    add_custom_command(OUTPUT ${zelvo_placeholder_outputs}
        COMMAND Python3::Interpreter ${zelvo_firmware_source_dir}/make_placeholders.py
                ${zelvo_firmware_build_dir}/placeholders
        DEPENDS ${zelvo_firmware_source_dir}/make_placeholders.py
        COMMENT "Generating placeholder firmware images"
        VERBATIM)
endif()

add_custom_command(OUTPUT ${zelvo_firmware_build_dir}/ZelvoFirmwareImages.cpp ${zelvo_firmware_build_dir}/ZelvoFirmwareImages.h
    COMMAND Python3::Interpreter ${zelvo_firmware_source_dir}/embed_images.py ${zelvo_firmware_build_dir}
            ${zelvo_embed_arguments}
    DEPENDS ${zelvo_firmware_source_dir}/embed_images.py ${zelvo_embed_inputs}
    COMMENT "Embedding firmware images"
    VERBATIM)

add_library(zelvo_firmware_images STATIC ${zelvo_firmware_build_dir}/ZelvoFirmwareImages.cpp)
target_include_directories(zelvo_firmware_images PUBLIC ${zelvo_firmware_build_dir})
set_target_properties(zelvo_firmware_images PROPERTIES POSITION_INDEPENDENT_CODE ON)
target_link_libraries(zelvo_resources INTERFACE zelvo_firmware_images)

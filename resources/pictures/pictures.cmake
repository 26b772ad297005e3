# The pictures of the main panel, built into the program. Drawn by scripts/make-pictures.py.
set(ZELVO_PICTURE_FILES
    ${CMAKE_CURRENT_LIST_DIR}/computer.png
    ${CMAKE_CURRENT_LIST_DIR}/controller.png
    ${CMAKE_CURRENT_LIST_DIR}/speakers.png
    ${CMAKE_CURRENT_LIST_DIR}/colour-bar.png
    ${CMAKE_CURRENT_LIST_DIR}/logo.png)

juce_add_binary_data(zelvo_pictures
    NAMESPACE PictureData
    HEADER_NAME PictureData.h
    SOURCES ${ZELVO_PICTURE_FILES})

# The framework's rule watches only its list of names, which each configure rewrites:
# a redrawn picture re-runs the configure step and so is encoded again.
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${ZELVO_PICTURE_FILES})

set_target_properties(zelvo_pictures PROPERTIES POSITION_INDEPENDENT_CODE ON)
target_link_libraries(zelvo_resources INTERFACE zelvo_pictures)

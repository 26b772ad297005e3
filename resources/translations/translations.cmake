# The window's languages, built into the program: one file per language in the framework's
# translation format, named by the language's two-letter code. docs/translating.md says how to
# write one; scripts/translation-keys.py --check holds them to the texts the code looks up.
set(ZELVO_TRANSLATION_FILES
    ${CMAKE_CURRENT_LIST_DIR}/de.txt
    ${CMAKE_CURRENT_LIST_DIR}/es.txt
    ${CMAKE_CURRENT_LIST_DIR}/fr.txt
    ${CMAKE_CURRENT_LIST_DIR}/it.txt
    ${CMAKE_CURRENT_LIST_DIR}/nl.txt)

juce_add_binary_data(zelvo_translations
    NAMESPACE TranslationData
    HEADER_NAME TranslationData.h
    SOURCES ${ZELVO_TRANSLATION_FILES})

# As for the pictures: a changed file re-runs the configure step, which encodes it again.
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${ZELVO_TRANSLATION_FILES})

set_target_properties(zelvo_translations PROPERTIES POSITION_INDEPENDENT_CODE ON)
target_link_libraries(zelvo_resources INTERFACE zelvo_translations)

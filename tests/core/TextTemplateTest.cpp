#include "core/TextTemplate.h"

#include <gtest/gtest.h>

namespace zelvo
{
TEST (TextTemplate, FillsEveryNamedPlaceOnceWhateverTheValuesHold)
{
    struct Case
    {
        const char* text;
        const char* expected;
    };

    const Case cases[] = {
        {"{model} {position} updated", "Zelvo Sola 2 updated"},
        {"Position {position}: {model}", "Position 2: Zelvo Sola"},  // a translation may move the places
        {"{model}{model}", "Zelvo SolaZelvo Sola"},                  // a place used twice
        {"{value} stays", "{position} stays"},                       // a value is never filled again
        {"{unknown} and {position}", "{unknown} and 2"},             // a place not given stays as it is
        {"an { open brace and {position}", "an { open brace and 2"}, // a lone brace is text
        {"{position", "{position"},                                  // no closing brace
        {"", ""},
    };

    for (const auto& [text, expected] : cases)
        EXPECT_EQ (fillTemplate (text, {{"model", "Zelvo Sola"}, {"position", "2"}, {"value", "{position}"}}),
                   juce::String (expected))
            << text;
}

TEST (TextTemplate, LooksUpTheTemplateBeforeFillingIt)
{
    const TextLookup german = [] (const juce::String& text)
    { return text == "{model} {position} updated" ? juce::String ("{model} {position} aktualisiert") : text; };

    EXPECT_EQ (textOf (german, "{model} {position} updated", {{"model", "Zelvo Sola"}, {"position", "1"}}),
               "Zelvo Sola 1 aktualisiert");
    EXPECT_EQ (textOf (asEnglish, "{model} {position} updated", {{"model", "Zelvo Sola"}, {"position", "1"}}),
               "Zelvo Sola 1 updated");
}
} // namespace zelvo

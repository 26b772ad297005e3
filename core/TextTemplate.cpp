/*
 * Turns English templates into shown text. A lookup gives the text for the target language, then
 * fillTemplate replaces named places in one left-to-right scan of that text.
 */
#include "core/TextTemplate.h"

namespace zelvo
{
juce::String asEnglish (const juce::String& englishTemplate)
{
    return englishTemplate;
}

juce::String inWindowLanguage (const juce::String& englishTemplate)
{
    return juce::translate (englishTemplate);
}

juce::String fillTemplate (const juce::String& text, std::initializer_list<TextPlace> places)
{
    juce::String filled;
    int copiedUpTo = 0;

    // The scan runs over the template, never over the values put in. For example, "{{a}}" with a =
    // "1" first fails on the name "{a", then matches "a" and gives "{1}".
    for (int open = text.indexOfChar ('{'); open >= 0; open = text.indexOfChar (open + 1, '{'))
    {
        const auto close = text.indexOfChar (open + 1, '}');

        // A brace with no closing brace after it ends the scan, and the rest is copied as it
        // stands.
        if (close < 0)
            break;

        const auto name = text.substring (open + 1, close);

        for (const auto& [placeName, value] : places)
        {
            if (name == placeName)
            {
                filled << text.substring (copiedUpTo, open) << value;
                copiedUpTo = close + 1;
                // The scan goes on past the closing brace of the place just filled.
                open = close;
                break;
            }
        }
    }

    return filled + text.substring (copiedUpTo);
}

juce::String textOf (const TextLookup& lookup, const juce::String& englishTemplate,
                     std::initializer_list<TextPlace> places)
{
    return fillTemplate (lookup (englishTemplate), places);
}
} // namespace zelvo

/*
 * Escapes control characters for a terminal or the log. A first pass returns the text as it is
 * when nothing needs escaping; otherwise a second pass builds the escaped copy.
 */
#include "core/PrintableText.h"

namespace zelvo
{
namespace
{
bool mustBeShownAsCode (juce::juce_wchar c)
{
    // Covers C0 except newline and tab, plus DEL through C1. The hex is padded to two digits, so
    // CR (0x0d) prints as \x0d.
    return (c < 0x20 && c != '\n' && c != '\t') || (c >= 0x7f && c <= 0x9f);
}
} // namespace

juce::String printableText (const juce::String& text)
{
    bool clean = true;

    for (auto c : text)
        clean = clean && !mustBeShownAsCode (c);

    if (clean)
        return text;

    juce::String result;

    for (auto c : text)
        result += mustBeShownAsCode (c) ? "\\x" + juce::String::toHexString ((int) c).paddedLeft ('0', 2)
                                        : juce::String::charToString (c);

    return result;
}
} // namespace zelvo

#include "report/UserInputBlock.h"

namespace zelvo
{
namespace
{
// The comment's later lines start where its first line's value does, after "Comments: \t".
const juce::String commentIndent = "\t\t";

// C0, DEL and C1: the 8-bit C1 codes (such as 0x9b, a one-character escape sequence) are as
// dangerous on a terminal as ESC itself.
bool isControl (juce::juce_wchar c)
{
    return c < 0x20 || (c >= 0x7f && c <= 0x9f);
}

bool isLineBreak (juce::juce_wchar c)
{
    return c == '\n' || c == '\r' || c == 0x85 || c == 0x2028 || c == 0x2029;
}
} // namespace

juce::String oneLineField (const juce::String& text)
{
    juce::String result;
    result.preallocateBytes (text.getNumBytesAsUTF8());

    for (auto c : text)
        result += isControl (c) || isLineBreak (c) ? juce::juce_wchar (' ') : c;

    return result;
}

juce::String commentField (const juce::String& text)
{
    juce::String result;
    result.preallocateBytes (text.getNumBytesAsUTF8() + 64);
    juce::juce_wchar previous = 0;

    for (auto c : text)
    {
        if (c == '\n' && previous == '\r')
        {
            previous = c; // the second half of one CR LF break
            continue;
        }

        if (isLineBreak (c))
            result << "\n" << commentIndent;
        else
            result += isControl (c) ? juce::juce_wchar (' ') : c;

        previous = c;
    }

    return result;
}

juce::String buildUserInputBlock (const std::optional<ContactDetails>& details)
{
    juce::String block ("\n-------------------- Additional User Input --------------------\n\n");

    if (details.has_value())
    {
        block << "Name: \t\t" << oneLineField (details->name) << "\n"
              << "Country: \t" << oneLineField (details->country) << "\n"
              << "Email: \t\t" << oneLineField (details->email) << "\n"
              << "Telephone: \t" << oneLineField (details->telephone) << "\n"
              << "Comments: \t" << commentField (details->comment) << "\n";
    }
    else
    {
        block << "Skipped.\n";
    }

    return block + "\n";
}
} // namespace zelvo

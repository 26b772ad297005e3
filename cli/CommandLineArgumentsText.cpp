#include "cli/CommandLineArguments.h"

namespace zelvo
{
namespace
{
/** The length of the UTF-8 sequence that starts at bytes, 0 when it is not a valid one. The
    framework's own reader trusts its input and would read past the end of a broken one. */
int validSequenceLength (const unsigned char* bytes)
{
    const auto first = bytes[0];

    if (first < 0x80)
        return 1;

    int length = 0;
    juce::uint32 value = 0, smallest = 0;

    if ((first & 0xE0) == 0xC0)
        length = 2, value = first & 0x1F, smallest = 0x80;
    else if ((first & 0xF0) == 0xE0)
        length = 3, value = first & 0x0F, smallest = 0x800;
    else if ((first & 0xF8) == 0xF0)
        length = 4, value = first & 0x07, smallest = 0x10000;
    else
        return 0;

    // A zero byte is not a continuation byte, so the end of the text stops this loop too.
    for (int i = 1; i < length; ++i)
    {
        if ((bytes[i] & 0xC0) != 0x80)
            return 0;

        value = (value << 6) | (bytes[i] & 0x3F);
    }

    const bool surrogate = value >= 0xD800 && value <= 0xDFFF;
    return value < smallest || surrogate || value > 0x10FFFF ? 0 : length;
}
} // namespace

std::optional<juce::String> utf8Argument (const char* bytes)
{
    const auto* text = reinterpret_cast<const unsigned char*> (bytes);
    size_t size = 0;

    while (text[size] != 0)
    {
        const auto length = validSequenceLength (text + size);

        if (length == 0)
            return std::nullopt;

        size += (size_t) length;
    }

    return juce::String::fromUTF8 (bytes, (int) size);
}

juce::String latin1Argument (const char* bytes)
{
    juce::String text;

    for (const auto* byte = reinterpret_cast<const unsigned char*> (bytes); *byte != 0; ++byte)
        text += (juce::juce_wchar) *byte;

    return text;
}
} // namespace zelvo

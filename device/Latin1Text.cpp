/*
 * Widens each byte to the code point of the same value, so 0xE9 becomes U+00E9, then builds a
 * zero-terminated UTF-32 buffer for juce::String.
 */
#include "device/Latin1Text.h"

#include <vector>

namespace zelvo
{
juce::String latin1Text (const char* bytes, int maxLength)
{
    std::vector<juce::juce_wchar> characters;
    characters.reserve ((size_t) juce::jmax (0, maxLength) + 1);

    for (int i = 0; i < maxLength && bytes[i] != 0; ++i)
        characters.push_back ((juce::juce_wchar) (unsigned char) bytes[i]);

    characters.push_back (0);
    return juce::String (juce::CharPointer_UTF32 (characters.data()));
}
} // namespace zelvo

/*
 * Reads a major.minor version out of a firmware file's base name, and compares file extensions.
 * The minor is the number at the very end of the name. The major is the number ending just before
 * the last '_' or '.' when only digits follow that separator; otherwise it is the number ending
 * before the first '.' or, lacking one, the first '_'.
 */
#include "update/FirmwareFileName.h"

#include <limits>

namespace zelvo
{
namespace
{
// The number formed by the digits at the end of text; a digit run too large for an int counts
// as the largest int.
int trailingNumber (const juce::String& text)
{
    auto start = text.length();

    while (start > 0 && juce::CharacterFunctions::isDigit (text[start - 1]))
        --start;

    if (start == text.length())
        return 0;

    constexpr auto largest = std::numeric_limits<int>::max();
    juce::int64 value = 0;

    // Digits stop being taken once the value passes the int range, so the int64 never overflows:
    // it is at most int max times 10 plus 9.
    for (auto i = start; i < text.length() && value <= largest; ++i)
        value = value * 10 + (text[i] - '0');

    const auto magnitude = (int) juce::jmin<juce::int64> (value, largest);
    return start > 0 && text[start - 1] == '-' ? -magnitude : magnitude;
}

bool onlyDigits (const juce::String& text)
{
    return text.containsOnly ("0123456789");
}
} // namespace

bool hasExtension (const juce::File& file, const juce::String& extension)
{
    return file.getFileExtension().equalsIgnoreCase (extension);
}

FirmwareVersion versionFromFileName (const juce::String& name)
{
    FirmwareVersion version;
    const auto minor = trailingNumber (name);

    // A name ending in "0" is let in too, because its minor of 0 is then a real digit and not the
    // no-digits result.
    if (minor > 0 || name.endsWith ("0"))
    {
        if (name.containsChar ('_') && onlyDigits (name.fromLastOccurrenceOf ("_", false, false)))
            return {trailingNumber (name.upToLastOccurrenceOf ("_", false, false)), minor};

        if (name.containsChar ('.') && onlyDigits (name.fromLastOccurrenceOf (".", false, false)))
            return {trailingNumber (name.upToLastOccurrenceOf (".", false, false)), minor};
    }

    if (name.containsChar ('_'))
        version = {trailingNumber (name.upToFirstOccurrenceOf ("_", false, false)), minor};

    if (name.containsChar ('.'))
        version = {trailingNumber (name.upToFirstOccurrenceOf (".", false, false)), minor};

    return version;
}
} // namespace zelvo

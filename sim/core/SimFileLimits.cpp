#include "sim/core/SimFileLimits.h"

#include "core/RegularFile.h"

#include <string_view>

namespace zelvo
{
namespace
{
bool isDigit (char c)
{
    return c >= '0' && c <= '9';
}

/** True when the digits (no sign) name a number above the largest 64-bit signed value; the
    framework's reader would let it wrap. */
bool beyond64Bits (std::string_view digits)
{
    constexpr std::string_view largest ("9223372036854775807");
    const auto firstNonZero = digits.find_first_not_of ('0');
    const auto significant = firstNonZero == std::string_view::npos ? std::string_view() : digits.substr (firstNonZero);

    if (significant.size() != largest.size())
        return significant.size() > largest.size();

    return significant > largest;
}
} // namespace

juce::String SimFileLimits::checkJsonText (const juce::String& jsonText)
{
    // Byte by byte: every character that steers JSON is ASCII, also in UTF-8.
    const std::string_view text (jsonText.toRawUTF8(), jsonText.getNumBytesAsUTF8());
    int depth = 0;
    bool inString = false;

    for (size_t i = 0; i < text.size(); ++i)
    {
        const auto c = text[i];

        if (inString)
        {
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
        }
        else if (c == '"')
            inString = true;
        else if (c == '{' || c == '[')
        {
            if (++depth > maxDepth)
                return "nests deeper than " + juce::String (maxDepth) + " levels";
        }
        else if (c == '}' || c == ']')
            --depth;
        else if (isDigit (c))
        {
            auto end = i;

            while (end < text.size() && isDigit (text[end]))
                ++end;

            const auto digits = text.substr (i, end - i);
            const auto isWhole = end >= text.size() || (text[end] != '.' && text[end] != 'e' && text[end] != 'E');

            if (isWhole && beyond64Bits (digits))
                return "the number " + juce::String (std::string (digits)) + " does not fit in 64 bits";

            i = end - 1;
        }
    }

    return {};
}

juce::String SimFileLimits::checkFile (const juce::File& file)
{
    if (file.isDirectory())
        return "is not a file";

    // A pipe would make the open wait for a writer that may never come.
    if (!isRegularFile (file))
        return "is not a regular file";

    if (file.getSize() > maxFileSize)
        return "is larger than " + juce::String (maxFileSize / (1024 * 1024)) + " MiB";

    return {};
}
} // namespace zelvo

#include "sim/core/SimFileLimits.h"

#if JUCE_WINDOWS
#include <windows.h>
#else
#include <sys/stat.h>
#endif

namespace
{
/** True when the digits (no sign) name a number above the largest 64-bit signed value; the
    framework's reader would let it wrap. */
bool beyond64Bits (const juce::String& digits)
{
    const juce::String largest ("9223372036854775807");
    auto significant = digits.trimCharactersAtStart ("0");

    if (significant.length() != largest.length())
        return significant.length() > largest.length();

    return significant.compare (largest) > 0;
}
} // namespace

juce::String SimFileLimits::checkJsonText (const juce::String& text)
{
    int depth = 0;
    bool inString = false;

    for (int i = 0; i < text.length(); ++i)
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
        else if (juce::CharacterFunctions::isDigit (c))
        {
            auto end = i;

            while (end < text.length() && juce::CharacterFunctions::isDigit (text[end]))
                ++end;

            const auto digits = text.substring (i, end);
            const auto isWhole = end >= text.length() || !juce::String (".eE").containsChar (text[end]);

            if (isWhole && beyond64Bits (digits))
                return "the number " + digits + " does not fit in 64 bits";

            i = end - 1;
        }
    }

    return {};
}

bool SimFileLimits::isRegularFile (const juce::File& file)
{
#if JUCE_WINDOWS
    const auto attributes = GetFileAttributesW (file.getFullPathName().toWideCharPointer());
    return attributes != INVALID_FILE_ATTRIBUTES &&
           (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)) == 0;
#else
    struct stat info;
    return ::stat (file.getFullPathName().toRawUTF8(), &info) == 0 && S_ISREG (info.st_mode);
#endif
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

#include "host/SettingsFileCheck.h"

#include "core/RegularFile.h"

#include <string_view>

namespace zelvo
{
namespace
{
/** One past the '>' that closes the tag starting at start, skipping quoted attribute values;
    npos when it never closes. */
size_t endOfTag (std::string_view text, size_t start)
{
    char quote = 0;

    for (auto i = start + 1; i < text.size(); ++i)
    {
        const auto c = text[i];

        if (quote != 0)
        {
            if (c == quote)
                quote = 0;
        }
        else if (c == '"' || c == '\'')
            quote = c;
        else if (c == '>')
            return i + 1;
    }

    return std::string_view::npos;
}

/** One past the terminator of the markup at start; npos when it never ends. */
size_t endOfMarkup (std::string_view text, size_t start, std::string_view terminator)
{
    const auto found = text.find (terminator, start);
    return found == std::string_view::npos ? found : found + terminator.size();
}
} // namespace

bool SettingsFileCheck::nestsWithinLimit (const juce::String& textToCheck)
{
    // Byte by byte: every character that steers the markup is ASCII, also in UTF-8.
    const std::string_view text (textToCheck.toRawUTF8(), textToCheck.getNumBytesAsUTF8());
    int depth = 0;

    for (auto i = text.find ('<'); i != std::string_view::npos; i = text.find ('<', i))
    {
        const auto rest = text.substr (i);

        if (rest.substr (0, 4) == "<!--")
            i = endOfMarkup (text, i, "-->");
        else if (rest.substr (0, 9) == "<![CDATA[")
            i = endOfMarkup (text, i, "]]>");
        else if (rest.substr (0, 2) == "<?")
            i = endOfMarkup (text, i, "?>");
        else if (rest.substr (0, 2) == "<!")
            return false;
        else
        {
            i = endOfTag (text, i);

            if (i == std::string_view::npos)
                return false;

            if (rest[1] == '/')
                --depth;
            else if (text[i - 2] != '/' && ++depth > maxDepth)
                return false;
        }

        if (i == std::string_view::npos)
            return false;
    }

    return true;
}

bool SettingsFileCheck::isReadable (const juce::File& file)
{
    if (!file.exists())
        return true;

    if (!isRegularFile (file) || file.getSize() > maxFileSize)
        return false;

    juce::MemoryBlock bytes;

    // Read at most one byte past the limit, in case the file grew since its size was taken.
    {
        juce::FileInputStream stream (file);

        if (!stream.openedOk() || stream.readIntoMemoryBlock (bytes, maxFileSize + 1) > maxFileSize)
            return false;
    }

    const auto text = juce::String::createStringFromData (bytes.getData(), (int) bytes.getSize());

    // Only the XML form is read: the binary forms start with a four-byte tag, never with '<'.
    if (!text.trimStart().startsWithChar ('<') || !nestsWithinLimit (text))
        return false;

    juce::XmlDocument document (text);
    const auto root = document.getDocumentElement();
    return root != nullptr && document.getLastParseError().isEmpty() && root->hasTagName ("PROPERTIES");
}
} // namespace zelvo

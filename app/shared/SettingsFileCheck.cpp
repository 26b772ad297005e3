#include "app/shared/SettingsFileCheck.h"

namespace
{
/** Where the markup starting at '<' ends, one past its last character; -1 when it never ends. */
int endOfMarkup (const juce::String& text, int start, const char* terminator)
{
    const auto found = text.indexOf (start, terminator);
    return found < 0 ? -1 : found + (int) std::strlen (terminator);
}

/** One past the '>' that closes the tag starting at start, skipping quoted attribute values. */
int endOfTag (const juce::String& text, int start)
{
    juce::juce_wchar quote = 0;

    for (int i = start + 1; i < text.length(); ++i)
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

    return -1;
}
} // namespace

bool SettingsFileCheck::nestsWithinLimit (const juce::String& text)
{
    int depth = 0;

    for (int i = text.indexOfChar ('<'); i >= 0; i = i < 0 ? -1 : text.indexOfChar (i, '<'))
    {
        if (text.substring (i, i + 4) == "<!--")
            i = endOfMarkup (text, i, "-->");
        else if (text.substring (i, i + 9) == "<![CDATA[")
            i = endOfMarkup (text, i, "]]>");
        else if (text.substring (i, i + 2) == "<?")
            i = endOfMarkup (text, i, "?>");
        else if (text.substring (i, i + 2) == "<!")
            return false;
        else
        {
            const auto end = endOfTag (text, i);

            if (end < 0)
                return false;

            if (text[i + 1] == '/')
                --depth;
            else if (text[end - 2] != '/' && ++depth > maxDepth)
                return false;

            i = end;
        }

        if (i < 0)
            return false;
    }

    return true;
}

bool SettingsFileCheck::isReadable (const juce::File& file)
{
    if (!file.exists())
        return true;

    if (!file.existsAsFile() || file.getSize() > maxFileSize)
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

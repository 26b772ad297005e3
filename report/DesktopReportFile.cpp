#include "report/DesktopReportFile.h"

namespace zelvo
{
juce::String DesktopReportFile::stampFor (juce::Time localTime)
{
    // Fixed English names: the file name must not change with the user's language.
    static const char* const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

    return juce::String (localTime.getDayOfMonth()) + "_" + months[localTime.getMonth()] + "_" +
           juce::String (localTime.getYear()) + "_" + juce::String (localTime.getHours()) + "_" +
           juce::String (localTime.getMinutes()).paddedLeft ('0', 2);
}

juce::File DesktopReportFile::fileFor (juce::Time localTime)
{
    const auto desktop = juce::File::getSpecialLocation (juce::File::userDesktopDirectory);

    if (desktop == juce::File())
        return {};

    return desktop.getChildFile ("ZelvoReport-" + stampFor (localTime) + ".txt");
}

juce::String DesktopReportFile::withCrLf (const juce::String& text)
{
    juce::String result;
    result.preallocateBytes (text.getNumBytesAsUTF8() + 256);
    juce::juce_wchar previous = 0;

    for (auto c : text)
    {
        if (c == '\n' && previous != '\r')
            result += '\r';

        result += c;
        previous = c;
    }

    return result;
}

namespace
{
bool writeAtEnd (const juce::File& file, const juce::String& text)
{
    juce::FileOutputStream stream (file);

    if (!stream.openedOk())
        return false;

    if (!stream.write (text.toRawUTF8(), text.getNumBytesAsUTF8()))
        return false;

    stream.flush();
    return stream.getStatus().wasOk();
}

/** Puts a file that a failed write added to back as it was: gone when the write created it,
    else cut back to its earlier size. */
void undoFailedWrite (const juce::File& file, bool existed, juce::int64 earlierSize)
{
    if (!existed)
    {
        file.deleteFile();
        return;
    }

    juce::FileOutputStream stream (file);

    if (stream.openedOk() && stream.setPosition (earlierSize))
        (void) stream.truncate(); // a device in the file's place has no size to cut back to
}
} // namespace

bool DesktopReportFile::append (const juce::File& file, const juce::String& report)
{
    if (file == juce::File())
        return false;

    // Many Linux homes have no desktop folder; the copy is the only one, so make the folder.
    if (!file.getParentDirectory().createDirectory().wasOk())
        return false;

    const auto existed = file.exists();
    const auto earlierSize = file.getSize();

    if (writeAtEnd (file, withCrLf (report)))
        return true;

    // A full disk must not leave a cut report (or an empty file) behind a message that says the
    // report could not be saved.
    undoFailedWrite (file, existed, earlierSize);
    return false;
}
} // namespace zelvo

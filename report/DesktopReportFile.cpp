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

bool DesktopReportFile::append (const juce::File& file, const juce::String& report)
{
    if (file == juce::File())
        return false;

    // Many Linux homes have no desktop folder; the copy is the only one, so make the folder.
    if (!file.getParentDirectory().createDirectory().wasOk())
        return false;

    juce::FileOutputStream stream (file);

    if (!stream.openedOk())
        return false;

    const auto text = withCrLf (report);

    if (!stream.write (text.toRawUTF8(), text.getNumBytesAsUTF8()))
        return false;

    stream.flush();
    return stream.getStatus().wasOk();
}
} // namespace zelvo

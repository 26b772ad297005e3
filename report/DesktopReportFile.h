#pragma once

#include <juce_core/juce_core.h>

namespace zelvo
{
/** The copy of a report kept on the user's desktop when it is not sent. */
struct DesktopReportFile final
{
    /** "{day} {month} {year} {hour}:{minute}" of the local time with spaces and colons made
        underscores, e.g. 7_Mar_2024_9_05. */
    static juce::String stampFor (juce::Time localTime);

    /** ZelvoReport-{stamp}.txt in the desktop folder; no file when there is no desktop folder. */
    static juce::File fileFor (juce::Time localTime);

    /** The text with every line feed not already after a carriage return written as CR LF. */
    static juce::String withCrLf (const juce::String& text);

    /** Adds the report at the end of the file as UTF-8 without a byte-order mark, creating
        the file and its folder when missing. True only when every byte was written; otherwise
        the file is left as it was before (removed when this call created it). */
    static bool append (const juce::File& file, const juce::String& report);
};
} // namespace zelvo

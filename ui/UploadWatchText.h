#pragma once

#include "core/ProgressWatch.h"

namespace zelvo
{
/** "Time elapsed: {time}", the time as minutes and seconds (1:05). */
juce::String elapsedTimeText (int seconds);

/** "No answer from {device} for {n} s". */
juce::String noAnswerText (const juce::String& deviceName, int seconds);

/** The lines an upload window shows under the job's own status line: the time elapsed and, once
    the device has not answered for ProgressWatch::noAnswerAfterMs, that it has not. Each line is
    one template of the translation lookup, its places filled after the lookup. */
juce::String uploadWatchLines (const ProgressWatch& watch, const juce::String& deviceName);
} // namespace zelvo

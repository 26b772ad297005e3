#pragma once

#include "core/ProgressWatch.h"

namespace zelvo
{
/** The lines an upload window shows under its bar: "Time elapsed: {time}" (the time as minutes
    and seconds, 1:05) and, once the device has not answered for ProgressWatch::noAnswerAfterMs,
    "No answer from {device} for {n} s". Each line is one template of the translation lookup, its
    places filled after the lookup. */
juce::String uploadWatchLines (const ProgressWatch& watch, const juce::String& deviceName);
} // namespace zelvo

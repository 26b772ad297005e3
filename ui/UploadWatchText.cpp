#include "ui/UploadWatchText.h"

namespace zelvo
{
namespace
{
juce::String elapsedTimeText (int seconds)
{
    const auto time = juce::String (seconds / 60) + ":" + juce::String (seconds % 60).paddedLeft ('0', 2);
    return TRANS ("Time elapsed: {time}").replace ("{time}", time);
}

juce::String noAnswerText (const juce::String& deviceName, int seconds)
{
    return TRANS ("No answer from {device} for {n} s")
        .replace ("{n}", juce::String (seconds))
        .replace ("{device}", deviceName);
}
} // namespace

juce::String uploadWatchLines (const ProgressWatch& watch, const juce::String& deviceName)
{
    auto lines = elapsedTimeText (watch.elapsedSeconds());

    if (const auto silent = watch.secondsWithoutAnswer())
        lines << "\n" << noAnswerText (deviceName, *silent);

    return lines;
}
} // namespace zelvo

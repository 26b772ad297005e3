/*
 * Builds the text under an upload window's bar from a ProgressWatch: an elapsed-time line, and a
 * no-answer line only while secondsWithoutAnswer has a value.
 */
#include "ui/UploadWatchText.h"

#include "core/TextTemplate.h"

namespace zelvo
{
namespace
{
juce::String elapsedTimeText (int seconds)
{
    // Example: 65 s gives "1:05"; minutes keep counting past 60, so 3700 s gives "61:40".
    const auto time = juce::String (seconds / 60) + ":" + juce::String (seconds % 60).paddedLeft ('0', 2);
    return fillTemplate (TRANS ("Time elapsed: {time}"), {{"time", time}});
}

juce::String noAnswerText (const juce::String& deviceName, int seconds)
{
    return fillTemplate (TRANS ("No answer from {device} for {n} s"),
                         {{"device", deviceName}, {"n", juce::String (seconds)}});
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

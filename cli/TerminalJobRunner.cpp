/*
 * Wraps the thread runner's job with terminal output: runJob sets the title, prints a start, runs
 * the job and then ends the line, while progressChanged redraws the bar in place with a carriage
 * return.
 */
#include "cli/TerminalJobRunner.h"

namespace zelvo
{
TerminalJobRunner::TerminalJobRunner (std::FILE* streamToUse, bool streamIsTerminal)
    : stream (streamToUse)
    , isTerminal (streamIsTerminal)
{
}

void TerminalJobRunner::runJob (const juce::String& title, Job& job)
{
    // Titles may hold a line break ("Step (1/3) \nZelvo Deck ..."); one line reads better here.
    currentTitle = title.replace ("\n", "").trim();
    // Reset so the first draw of each job prints even at the same percent the last job ended on.
    lastPercent = -1;

    if (isTerminal)
        drawBar (0.0);
    else
        std::fprintf (stream, "[%s] started\n", currentTitle.toRawUTF8());

    ThreadJobRunner::runJob (title, job);

    if (isTerminal)
        std::fputs ("\n", stream);
    else
        std::fprintf (stream, "[%s] done\n", currentTitle.toRawUTF8());

    std::fflush (stream);
}

void TerminalJobRunner::progressChanged (double progress)
{
    if (isTerminal)
        drawBar (progress);
}

void TerminalJobRunner::drawBar (double progress)
{
    const int percent = juce::jlimit (0, 100, juce::roundToInt (progress * 100.0));

    // Redraws only when the whole percent changes.
    if (percent == lastPercent)
        return;

    lastPercent = percent;
    constexpr int width = 30;
    // Example: 45% gives 13 hashes and 17 dashes.
    const int filled = percent * width / 100;

    std::fprintf (stream, "\r%s [%s%s] %3d%%", currentTitle.toRawUTF8(),
                  juce::String::repeatedString ("#", filled).toRawUTF8(),
                  juce::String::repeatedString ("-", width - filled).toRawUTF8(), percent);
    std::fflush (stream);
}
} // namespace zelvo

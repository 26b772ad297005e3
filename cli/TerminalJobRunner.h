#pragma once

#include "core/Job.h"

#include <cstdio>

namespace zelvo
{
/** Runs each job on a worker thread; on a terminal it draws a progress bar, elsewhere it writes
    one plain line when the job starts and one when it ends. */
class TerminalJobRunner final : public ThreadJobRunner
{
public:
    TerminalJobRunner (std::FILE* streamToUse, bool streamIsTerminal);

    void runJob (const juce::String& title, Job& job) override;

private:
    void progressChanged (double progress) override;
    void drawBar (double progress);

    std::FILE* stream;
    const bool isTerminal;
    juce::String currentTitle;
    int lastPercent = -1;
};
} // namespace zelvo

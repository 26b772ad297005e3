#pragma once

#include "core/Console.h"

#include <cstdio>

namespace zelvo
{
/** Console lines on a terminal stream and in the log, as the window writes them. */
class TerminalConsole final : public Console
{
public:
    explicit TerminalConsole (std::FILE* streamToUse)
        : stream (streamToUse)
    {
    }

    void printToConsole (const juce::String& line) override;

private:
    std::FILE* stream;
    juce::CriticalSection lock;
};
} // namespace zelvo

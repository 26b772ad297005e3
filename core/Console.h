#pragma once

#include <juce_core/juce_core.h>

namespace zelvo
{
/** The one output routine: every step the tool takes is written here (console pane and log). */
class Console
{
public:
    virtual ~Console() = default;

    /** Appends one line. Callable from any thread, and never waits for the message thread:
        a worker prints while the message thread may be blocked waiting for that worker (a job
        runner without a modal loop). Lines printed one after another keep their order. */
    virtual void printToConsole (const juce::String& line) = 0;
};

/** A console that keeps its lines in memory; used by tests and the command line's JSON mode. */
class CapturedConsole final : public Console
{
public:
    void printToConsole (const juce::String& line) override
    {
        const juce::ScopedLock lock (mutex);
        lines.add (line);
    }

    juce::StringArray getLines() const
    {
        const juce::ScopedLock lock (mutex);
        return lines;
    }

    void clear()
    {
        const juce::ScopedLock lock (mutex);
        lines.clear();
    }

private:
    juce::CriticalSection mutex;
    juce::StringArray lines;
};
} // namespace zelvo

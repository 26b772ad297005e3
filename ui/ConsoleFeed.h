#pragma once

#include <juce_events/juce_events.h>

#include <functional>

namespace zelvo
{
/** Carries the main panel's console lines. Each line is written to the log at once, on the
    thread that prints it, and reaches the pane on the message thread in the log's order. A
    worker never waits for the message thread here, so a caller that blocks the message thread
    on a job without running a modal loop cannot deadlock against the job's own lines. */
class ConsoleFeed final : private juce::AsyncUpdater
{
public:
    /** showOnPane appends text (whole lines, each ending in "\n"); called on the message thread. */
    explicit ConsoleFeed (std::function<void (const juce::String&)> showOnPane);

    /** Logs the line, then shows it: on the message thread at once, after the lines workers
        printed before it; from any other thread with the message loop's next turn. */
    void print (const juce::String& line);

private:
    /** Shows every line still waiting for the pane. Message thread only. */
    void flush();

    void handleAsyncUpdate() override;

    const std::function<void (const juce::String&)> showOnPane;
    juce::CriticalSection waitingLock;
    juce::StringArray waiting;

    JUCE_DECLARE_NON_COPYABLE (ConsoleFeed)
};
} // namespace zelvo

#include "ui/ConsoleFeed.h"

#include "host/AppLogger.h"

namespace zelvo
{
ConsoleFeed::ConsoleFeed (std::function<void (const juce::String&)> showOnPaneToUse)
    : showOnPane (std::move (showOnPaneToUse))
{
}

void ConsoleFeed::print (const juce::String& line)
{
    {
        // The log is written under the same lock that queues the line, so the pane's order
        // is the log's order even when workers and the message thread print at once.
        const juce::ScopedLock lock (waitingLock);
        writeToLog (line);
        waiting.add (line);
    }

    if (juce::MessageManager::existsAndIsCurrentThread())
        flush();
    else
        triggerAsyncUpdate();
}

void ConsoleFeed::flush()
{
    jassert (juce::MessageManager::existsAndIsCurrentThread());

    juce::StringArray lines;
    {
        const juce::ScopedLock lock (waitingLock);
        lines.swapWith (waiting);
    }

    if (!lines.isEmpty())
        showOnPane (lines.joinIntoString ("\n") + "\n");
}

void ConsoleFeed::handleAsyncUpdate()
{
    flush();
}
} // namespace zelvo

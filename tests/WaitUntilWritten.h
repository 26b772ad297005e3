#pragma once

#include <juce_core/juce_core.h>

#include <chrono>
#include <thread>

namespace zelvo
{
/** Waits until what another process or thread writes makes the condition hold, looking every
    5 ms; false when it did not within the limit. For what lies outside the clock seam: a file
    that the other side writes when it gets there. */
template <typename Condition>
bool waitUntilWritten (Condition condition, std::chrono::milliseconds limit = std::chrono::seconds (60))
{
    const auto deadline = std::chrono::steady_clock::now() + limit;

    while (!condition())
    {
        if (std::chrono::steady_clock::now() > deadline)
            return false;

        std::this_thread::sleep_for (std::chrono::milliseconds (5));
    }

    return true;
}

/** Waits until the file holds the text; false when it did not within the limit. */
inline bool waitUntilFileContains (const juce::File& file, const juce::String& text,
                                   std::chrono::milliseconds limit = std::chrono::seconds (60))
{
    return waitUntilWritten ([&] { return file.loadFileAsString().contains (text); }, limit);
}
} // namespace zelvo

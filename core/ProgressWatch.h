#pragma once

#include "core/Clock.h"

#include <atomic>
#include <optional>

namespace zelvo
{
/** How long a job has been running and how long since it last moved on, read on the clock the
    job waits on. The job's thread marks each step; a window reads from the message thread. */
class ProgressWatch final
{
public:
    /** After this long without a step, the device the job talks to is taken as not answering. */
    static constexpr int noAnswerAfterMs = 10000;

    /** Starts the watch now. */
    explicit ProgressWatch (Clock& clock);

    /** The job moved on (progress, or a new status line). Any thread. */
    void stepMade();

    /** Whole seconds since the start. */
    int elapsedSeconds() const;

    /** Whole seconds since the last step (or the start) once that is noAnswerAfterMs or more;
        nothing before. */
    std::optional<int> secondsWithoutAnswer() const;

private:
    Clock& clock;
    const juce::uint32 startMs;
    std::atomic<juce::uint32> lastStepMs;
};
} // namespace zelvo

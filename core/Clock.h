#pragma once

#include <juce_core/juce_core.h>

#include <functional>
#include <mutex>
#include <vector>

namespace zelvo
{
/** "Wait N ms" and "now". The sequences wait seconds by design; tests replace the clock. */
class Clock
{
public:
    virtual ~Clock() = default;

    /** Blocks the calling thread for the given milliseconds (nothing for 0 or less). */
    virtual void waitMs (int milliseconds) = 0;

    /** The millisecond counter. */
    virtual juce::uint32 nowMs() = 0;
};

/** The real clock: blocking waits on the system millisecond counter. */
class SystemClock final : public Clock
{
public:
    using Counter = std::function<juce::uint32()>;
    using Sleep = std::function<void (int milliseconds)>;

    /** The system's millisecond counter and sleep unless given others (tests). */
    SystemClock (Counter counterToUse = {}, Sleep sleepToUse = {});

    void waitMs (int milliseconds) override;
    juce::uint32 nowMs() override;

private:
    Counter counter;
    Sleep sleep;
};

/** A clock that never sleeps: every wait is recorded and moves "now" forward. Thread-safe. */
class VirtualClock final : public Clock
{
public:
    void waitMs (int milliseconds) override;
    juce::uint32 nowMs() override;

    /** Every wait made so far, in order. */
    std::vector<int> waits() const;

    /** The sum of all waits so far. */
    juce::int64 totalWaitedMs() const;

    void clear();

private:
    mutable std::mutex mutex;
    std::vector<int> recordedWaits;
    juce::uint32 now = 0;
};
} // namespace zelvo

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

/** A clock that never sleeps: every wait moves "now" forward and is counted. A test that asks
    for it also gets the list of every wait; the tool (which may run for months on it beside the
    simulated chain) keeps only the count and the sum. Thread-safe. */
class VirtualClock final : public Clock
{
public:
    enum class Keep
    {
        countAndSum,
        everyWait
    };

    /** Hears of each wait before it is counted, on the waiting thread and outside the clock's
        lock, so it may block that thread (the simulated chain holds a wait there for a test). */
    using WaitListener = std::function<void (int milliseconds)>;

    explicit VirtualClock (Keep keepToUse = Keep::countAndSum, WaitListener listenerToUse = {})
        : keep (keepToUse)
        , listener (std::move (listenerToUse))
    {
    }

    void waitMs (int milliseconds) override;
    juce::uint32 nowMs() override;

    /** Every wait made so far, in order (only with Keep::everyWait; empty otherwise). */
    std::vector<int> waits() const;

    /** How many waits were made so far. */
    juce::int64 waitCount() const;

    /** The sum of all waits so far. */
    juce::int64 totalWaitedMs() const;

    void clear();

private:
    const Keep keep;
    const WaitListener listener;
    mutable std::mutex mutex;
    std::vector<int> recordedWaits;
    juce::int64 count = 0;
    juce::int64 total = 0;
    juce::uint32 now = 0;
};
} // namespace zelvo

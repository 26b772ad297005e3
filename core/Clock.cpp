#include "core/Clock.h"

namespace zelvo
{
SystemClock::SystemClock (Counter counterToUse, Sleep sleepToUse)
    : counter (counterToUse ? std::move (counterToUse) : Counter ([] { return juce::Time::getMillisecondCounter(); }))
    , sleep (sleepToUse ? std::move (sleepToUse) : Sleep ([] (int ms) { juce::Thread::sleep (ms); }))
{
}

void SystemClock::waitMs (int milliseconds)
{
    if (milliseconds <= 0)
        return;

    // Elapsed time, not an end point: the 32-bit counter wraps every 49.7 days, and an end
    // point past the wrap would lie below "now" and end the wait at once.
    const auto start = counter();
    const auto duration = (juce::uint32) milliseconds;

    // The rest in one sleep: a long wait (a station waiting for its next chain) wakes up only when
    // it is over, or to finish a sleep that ended early.
    for (auto elapsed = counter() - start; elapsed < duration; elapsed = counter() - start)
        sleep ((int) (duration - elapsed));
}

juce::uint32 SystemClock::nowMs()
{
    return counter();
}

void VirtualClock::waitMs (int milliseconds)
{
    if (listener)
        listener (milliseconds);

    const std::lock_guard<std::mutex> lock (mutex);
    ++count;

    if (keep == Keep::everyWait)
        recordedWaits.push_back (milliseconds);

    if (milliseconds > 0)
    {
        now += (juce::uint32) milliseconds;
        total += milliseconds;
    }
}

juce::uint32 VirtualClock::nowMs()
{
    const std::lock_guard<std::mutex> lock (mutex);
    return now;
}

std::vector<int> VirtualClock::waits() const
{
    const std::lock_guard<std::mutex> lock (mutex);
    return recordedWaits;
}

juce::int64 VirtualClock::waitCount() const
{
    const std::lock_guard<std::mutex> lock (mutex);
    return count;
}

juce::int64 VirtualClock::totalWaitedMs() const
{
    const std::lock_guard<std::mutex> lock (mutex);
    return total;
}

void VirtualClock::clear()
{
    const std::lock_guard<std::mutex> lock (mutex);
    recordedWaits.clear();
    count = 0;
    total = 0;
}
} // namespace zelvo

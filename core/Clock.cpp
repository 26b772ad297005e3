#include "core/Clock.h"

void SystemClock::waitMs (int milliseconds)
{
    if (milliseconds <= 0)
        return;

    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) milliseconds;

    while (juce::Time::getMillisecondCounter() < end)
        juce::Thread::sleep ((int) juce::jmin<juce::uint32> (end - juce::Time::getMillisecondCounter(), 50));
}

juce::uint32 SystemClock::nowMs()
{
    return juce::Time::getMillisecondCounter();
}

void VirtualClock::waitMs (int milliseconds)
{
    const std::lock_guard<std::mutex> lock (mutex);
    recordedWaits.push_back (milliseconds);

    if (milliseconds > 0)
        now += (juce::uint32) milliseconds;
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

juce::int64 VirtualClock::totalWaitedMs() const
{
    const std::lock_guard<std::mutex> lock (mutex);
    juce::int64 total = 0;

    for (auto wait : recordedWaits)
        total += juce::jmax (0, wait);

    return total;
}

void VirtualClock::clear()
{
    const std::lock_guard<std::mutex> lock (mutex);
    recordedWaits.clear();
}

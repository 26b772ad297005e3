/*
 * Checks the two clocks. VirtualClock counts each wait as time passed without sleeping, and keeps
 * every wait only when asked. SystemClock is given injected counter and sleep functions in the
 * last two tests, so an early wake-up and a counter wrap can be staged. The virtual tests read
 * waits(), nowMs(), totalWaitedMs() and waitCount() after waiting. The system tests read what the
 * injected sleep was asked for.
 */
#include "core/Clock.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace zelvo
{
TEST (VirtualClock, RecordsWaitsAndAdvancesWithoutSleeping)
{
    VirtualClock clock (VirtualClock::Keep::everyWait);
    const auto realStart = juce::Time::getMillisecondCounter();

    clock.waitMs (4000);
    clock.waitMs (0);
    clock.waitMs (10000);

    EXPECT_EQ (clock.waits(), (std::vector<int>{4000, 0, 10000}));
    EXPECT_EQ (clock.nowMs(), 14000u);
    EXPECT_EQ (clock.totalWaitedMs(), 14000);
    // The three waits add up to 14 s, so a real elapsed time under one second shows that no wait
    // actually slept.
    EXPECT_LT (juce::Time::getMillisecondCounter() - realStart, 1000u);
}

TEST (VirtualClock, CountsWaitsFromSeveralThreads)
{
    VirtualClock clock (VirtualClock::Keep::everyWait);
    std::thread a (
        [&]
        {
            for (int i = 0; i < 500; ++i)
                clock.waitMs (1);
        });
    std::thread b (
        [&]
        {
            for (int i = 0; i < 500; ++i)
                clock.waitMs (2);
        });
    a.join();
    b.join();

    EXPECT_EQ (clock.waits().size(), 1000u);
    // 500 waits of 1 ms plus 500 of 2 ms give 1000 waits and 1500 ms, and an update lost to either
    // thread would lower both numbers.
    EXPECT_EQ (clock.totalWaitedMs(), 1500);
}

TEST (VirtualClock, UnlessAskedKeepsOnlyTheCountAndTheSumOfItsWaits)
{
    VirtualClock clock;

    for (int i = 0; i < 100000; ++i)
        clock.waitMs (2000);

    EXPECT_TRUE (clock.waits().empty()) << "a station on the virtual clock must not grow with every wait";
    EXPECT_EQ (clock.waitCount(), 100000);
    // 100000 waits of 2000 ms sum to 200000000, which still fits in an int.
    EXPECT_EQ (clock.totalWaitedMs(), 200000000);
    EXPECT_EQ (clock.nowMs(), 200000000u);
}

TEST (SystemClock, WaitsAtLeastTheGivenTime)
{
    SystemClock clock;
    const auto start = clock.nowMs();
    clock.waitMs (30);
    EXPECT_GE (clock.nowMs() - start, 30u);
}

TEST (SystemClock, ALongWaitSleepsOnceAndFinishesASleepThatEndedEarly)
{
    // A station waits 2 s between looks, for hours: each wait must cost one wake-up, not one per slice.
    juce::uint32 counter = 1000;
    std::vector<int> sleeps;
    SystemClock clock ([&] { return counter; },
                       [&] (int milliseconds)
                       {
                           sleeps.push_back (milliseconds);
                           // The first sleep is woken 300 ms early.
                           counter += (juce::uint32) (sleeps.size() == 1 ? milliseconds - 300 : milliseconds);
                       });

    clock.waitMs (2000);

    // The first sleep is asked for the whole 2000 ms but moves the counter only 1700. A second
    // sleep for the 300 ms left then completes the wait.
    EXPECT_EQ (sleeps, (std::vector<int>{2000, 300}));
}

TEST (SystemClock, AWaitAcrossTheCounterWrapLastsTheFullTime)
{
    // The 32-bit millisecond counter wraps after 49.7 days of uptime; this wait crosses it.
    juce::uint32 counter = 0xFFFFF000u;
    juce::int64 slept = 0;
    SystemClock clock ([&] { return counter; },
                       [&] (int milliseconds)
                       {
                           slept += milliseconds;
                           counter += (juce::uint32) milliseconds;
                       });

    clock.waitMs (10000);

    EXPECT_EQ (slept, 10000);
    // The start is 4096 ms before the wrap, so the counter ends at 5904 after wrapping, which is
    // the same value the unsigned sum on the right wraps to.
    EXPECT_EQ (clock.nowMs(), 0xFFFFF000u + 10000u);
}
} // namespace zelvo

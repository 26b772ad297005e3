/*
 * Checks that RebootWaitJob waits 100 equal steps of seconds × 10 ms; for 10 s that is 100 waits
 * of 100 ms. Progress value number step is exactly step × 0.01, and a final 1.0 follows, 101
 * values in all.
 */
#include "transfer/RebootWaitJob.h"

#include "tests/RecordedProgress.h"

#include <gtest/gtest.h>

namespace zelvo
{
namespace
{
TEST (RebootWaitJob, WaitsInAHundredStepsWhileTheBarFills)
{
    for (const int seconds : {10, 3, 0})
    {
        VirtualClock clock (VirtualClock::Keep::everyWait);
        RecordedProgress progress;
        RebootWaitJob (clock, seconds).run (progress);

        EXPECT_EQ (clock.waits(), std::vector<int> (100, seconds * 10)) << seconds;
        EXPECT_EQ (clock.totalWaitedMs(), seconds * 1000) << seconds;

        ASSERT_EQ (progress.values.size(), 101u);
        for (size_t step = 0; step < 100; ++step)
            EXPECT_EQ (progress.values[step], (double) step * 0.01);
        EXPECT_EQ (progress.values.back(), 1.0);
    }
}
} // namespace
} // namespace zelvo

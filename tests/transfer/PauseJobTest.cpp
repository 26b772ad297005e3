/*
 * Checks that PauseJob splits any pause, including 1234 and 0 ms, into exactly 100 clock waits
 * that add up to the requested time. Progress gets 101 values, with 0.5 at index 50 and exactly
 * 1.0 last.
 */
#include "transfer/PauseJob.h"

#include "tests/RecordedProgress.h"

#include <gtest/gtest.h>

namespace zelvo
{
namespace
{
TEST (PauseJob, WaitsExactlyThePauseInAHundredStepsWhileTheBarFills)
{
    for (const int milliseconds : {4000, 1000, 1234, 0})
    {
        VirtualClock clock (VirtualClock::Keep::everyWait);
        RecordedProgress progress;
        PauseJob (clock, milliseconds).run (progress);

        EXPECT_EQ (clock.waits().size(), 100u) << milliseconds;
        EXPECT_EQ (clock.totalWaitedMs(), milliseconds);

        ASSERT_EQ (progress.values.size(), 101u);
        EXPECT_EQ (progress.values[50], 0.5);
        EXPECT_EQ (progress.values.back(), 1.0);
    }
}
} // namespace
} // namespace zelvo

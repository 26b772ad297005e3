#include "transfer/RebootWaitJob.h"

namespace
{
constexpr int steps = 100;
} // namespace

RebootWaitJob::RebootWaitJob (Clock& clockToUse, int secondsToWait)
    : clock (clockToUse)
    , seconds (secondsToWait)
{
}

void RebootWaitJob::run (JobProgress& progress)
{
    for (int step = 0; step < steps; ++step)
    {
        progress.setProgress (step * 0.01);
        clock.waitMs (seconds * 10);
    }

    progress.setProgress (1.0);
}

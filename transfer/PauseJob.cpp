#include "transfer/PauseJob.h"

namespace zelvo
{
namespace
{
constexpr int steps = 100;
} // namespace

PauseJob::PauseJob (Clock& clockToUse, int millisecondsToWait)
    : clock (clockToUse)
    , milliseconds (millisecondsToWait)
{
}

void PauseJob::run (JobProgress& progress)
{
    // Each step waits its share of what is left, so the steps add up to the whole pause exactly.
    for (int step = 0; step < steps; ++step)
    {
        progress.setProgress (step * (1.0 / steps));
        clock.waitMs (milliseconds * (step + 1) / steps - milliseconds * step / steps);
    }

    progress.setProgress (1.0);
}
} // namespace zelvo

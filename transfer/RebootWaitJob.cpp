#include "transfer/RebootWaitJob.h"

#include "transfer/PauseJob.h"

namespace zelvo
{
RebootWaitJob::RebootWaitJob (Clock& clockToUse, int secondsToWait)
    : clock (clockToUse)
    , seconds (secondsToWait)
{
}

void RebootWaitJob::run (JobProgress& progress)
{
    // The same 100 steps as any shown pause; only its window differs.
    PauseJob (clock, seconds * 1000).run (progress);
}
} // namespace zelvo

/*
 * Picks a progress window type by the job's kind and runs the job behind it as a modal window. The
 * window is destroyed when runJob returns.
 */
#include "transfer/ProgressWindowJobRunner.h"

#include "transfer/ProgressWindows.h"

namespace zelvo
{
namespace
{
std::unique_ptr<JobProgressWindow> makeWindow (const juce::String& title, Job& job)
{
    // Each kind has its own window type, and any kind not listed here falls through to the plain
    // JobProgressWindow below.
    switch (job.kind())
    {
        case JobKind::hexUpload:
            return std::make_unique<HexProgressWindow> (title, job);
        case JobKind::ldrUpload:
            return std::make_unique<LdrProgressWindow> (title, job);
        case JobKind::rebootWait:
            return std::make_unique<RebootProgressWindow> (title, job);
        case JobKind::report:
            return std::make_unique<ReportProgressWindow> (title, job);
        case JobKind::pause:
            return std::make_unique<PauseProgressWindow> (title, job);
        case JobKind::chainReadout:
            return std::make_unique<ReadoutProgressWindow> (title, job);
    }

    return std::make_unique<JobProgressWindow> (title, job);
}
} // namespace

void ProgressWindowJobRunner::runJob (const juce::String& title, Job& job)
{
    auto window = makeWindow (title, job);
    // Returns only once the job's run has ended, so the caller can read the job's outcome straight
    // after.
    window->runThread();
}
} // namespace zelvo

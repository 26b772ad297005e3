/*
 * Picks the progress window class that fits the job's kind and runs the job behind it. The window
 * lives only for the length of runJob.
 */
#include "ui/ProgressWindowJobRunner.h"

#include "ui/ProgressWindows.h"

namespace zelvo
{
namespace
{
std::unique_ptr<JobProgressWindow> makeWindow (const juce::String& title, Job& job, const DialogOwner* owner)
{
    switch (job.kind())
    {
        case JobKind::hexUpload:
            return std::make_unique<HexProgressWindow> (title, job, owner);
        case JobKind::ldrUpload:
            return std::make_unique<LdrProgressWindow> (title, job, owner);
        case JobKind::rebootWait:
            return std::make_unique<RebootProgressWindow> (title, job, owner);
        case JobKind::report:
            return std::make_unique<ReportProgressWindow> (title, job, owner);
        case JobKind::pause:
            return std::make_unique<PauseProgressWindow> (title, job, owner);
        case JobKind::chainReadout:
            return std::make_unique<ReadoutProgressWindow> (title, job, owner);
        case JobKind::deviceSearch:
            return std::make_unique<SearchProgressWindow> (title, job, owner);
    }

    // A kind the switch does not name gets the plain window.
    return std::make_unique<JobProgressWindow> (title, job, owner);
}
} // namespace

void ProgressWindowJobRunner::runJob (const juce::String& title, Job& job)
{
    auto window = makeWindow (title, job, owner);
    // runThread shows the window and returns only after the job's thread has ended; the unique_ptr
    // then deletes the window as runJob returns.
    window->runThread();
}
} // namespace zelvo

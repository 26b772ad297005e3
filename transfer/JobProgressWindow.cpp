/*
 * Runs a Job on the window's own thread and hands it a JobProgress adapter that passes each
 * progress value to the window's bar.
 */
#include "transfer/JobProgressWindow.h"

class JobProgressWindow::Progress final : public JobProgress
{
public:
    explicit Progress (JobProgressWindow& windowToUpdate) : window (windowToUpdate) {}

    void setProgress (double newProgress) override { window.setProgress (newProgress); }

private:
    JobProgressWindow& window;
};

// The window has a progress bar and no cancel button, and it waits up to 15000 ms for the thread
// when asked to stop.
JobProgressWindow::JobProgressWindow (const juce::String& title, Job& jobToRun)
    : ThreadWithProgressWindow (title, true, false, 15000)
    , job (jobToRun)
{
}

JobProgressWindow::~JobProgressWindow() = default;

void JobProgressWindow::run()
{
    Progress windowProgress (*this);
    job.run (windowProgress);
}

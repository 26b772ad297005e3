#include "ui/JobProgressWindow.h"

namespace zelvo
{
class JobProgressWindow::Progress final : public JobProgress
{
public:
    explicit Progress (JobProgressWindow& windowToUpdate)
        : window (windowToUpdate)
    {
    }

    void setProgress (double newProgress) override { window.progressHandOver.setProgress (newProgress); }

    void setStatus (const juce::String& status) override
    {
        window.setStatusMessage (status);

        // Until the job reports how far it has come, the bar moves without a number instead of
        // standing at a bare "0%".
        window.progressHandOver.setProgress (-1.0);
    }

private:
    JobProgressWindow& window;
};

JobProgressWindow::ProgressHandOver::ProgressHandOver (JobProgressWindow& windowToUpdate)
    : window (windowToUpdate)
{
    // As often as the framework's bar looks at the value.
    startTimer (30);
}

JobProgressWindow::ProgressHandOver::~ProgressHandOver()
{
    stopTimer();
}

void JobProgressWindow::ProgressHandOver::timerCallback()
{
    // Only what the job reported: a value set on the window itself stays.
    if (fresh.exchange (false))
        window.setProgress (latest.load());
}

JobProgressWindow::JobProgressWindow (const juce::String& title, Job& jobToRun, const DialogOwner* owner)
    : ThreadWithProgressWindow (title, true, false, 15000, {}, owner != nullptr ? owner->getWindow() : nullptr)
    , job (jobToRun)
{
    if (auto* alert = getAlertWindow())
    {
        alert->setLookAndFeel (&look);

        if (owner != nullptr)
            owner->adopt (*alert);
    }
}

JobProgressWindow::~JobProgressWindow()
{
    // The base deletes the alert window after this class's look is gone.
    if (auto* alert = getAlertWindow())
        alert->setLookAndFeel (nullptr);
}

void JobProgressWindow::run()
{
    Progress windowProgress (*this);
    job.run (windowProgress);
}
} // namespace zelvo

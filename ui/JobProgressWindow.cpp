#include "ui/JobProgressWindow.h"

#include "ui/UploadWatchText.h"
#include "update/CheckedRead.h"

#include <mutex>

namespace zelvo
{
/** The lines under the status of a job that waits on one device: set on the message thread, on
    a timer of its own, since a device that does not answer reports nothing. */
class JobProgressWindow::DeviceWatch final : private juce::Timer
{
public:
    DeviceWatch (JobProgressWindow& windowToUpdate, WatchedDevice device)
        : window (windowToUpdate)
        , watch (*device.clock)
        , deviceName (deviceNameAt (device.position))
    {
        show();
        startTimer (250);
    }

    ~DeviceWatch() override { stopTimer(); }

    /** The job's thread. */
    void stepMade() { watch.stepMade(); }

    /** The job's thread. */
    void setJobStatus (const juce::String& status)
    {
        {
            const std::lock_guard<std::mutex> lock (statusLock);
            jobStatus = status;
        }

        watch.stepMade();
    }

    /** The job's status line, then the watch's lines. */
    juce::String text()
    {
        juce::String status;

        {
            const std::lock_guard<std::mutex> lock (statusLock);
            status = jobStatus;
        }

        const auto lines = uploadWatchLines (watch, deviceName);
        return status.isEmpty() ? lines : status + "\n" + lines;
    }

private:
    void timerCallback() override { show(); }

    void show() { window.setStatusMessage (text()); }

    JobProgressWindow& window;
    ProgressWatch watch;
    const juce::String deviceName;
    std::mutex statusLock;
    juce::String jobStatus;
};

class JobProgressWindow::Progress final : public JobProgress
{
public:
    explicit Progress (JobProgressWindow& windowToUpdate)
        : window (windowToUpdate)
    {
    }

    void setProgress (double newProgress) override
    {
        window.progressHandOver.setProgress (newProgress);

        if (window.deviceWatch != nullptr)
            window.deviceWatch->stepMade();
    }

    void setStatus (const juce::String& status) override
    {
        if (window.deviceWatch != nullptr)
            window.deviceWatch->setJobStatus (status);
        else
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
    if (const auto device = job.watchedDevice(); device.has_value() && device->clock != nullptr)
        deviceWatch = std::make_unique<DeviceWatch> (*this, *device);

    if (auto* alert = getAlertWindow())
    {
        alert->setLookAndFeel (&look);

        // Laid out with the watch's lines from the start, so that the box does not grow at once.
        if (deviceWatch != nullptr)
            alert->setMessage (deviceWatch->text());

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

#include "ui/JobProgressWindow.h"

#include "ui/UploadWatchText.h"
#include "update/CheckedRead.h"

namespace zelvo
{
/** The lines under the bar of a job that waits on one device, in a label of their own so that
    the job's status line keeps its place. Set on the message thread, on a timer of its own,
    since a device that does not answer reports nothing. */
class JobProgressWindow::DeviceWatch final : private juce::Timer, private juce::ComponentListener
{
public:
    static constexpr const char* labelId = "uploadWatchLines";

    explicit DeviceWatch (WatchedDevice device)
        : watch (*device.clock)
        , deviceName (deviceNameAt (device.position))
    {
        lines.setComponentID (labelId);
        lines.setJustificationType (juce::Justification::centred);
        lines.setMinimumHorizontalScale (1.0f);
        show();
        startTimer (250);
    }

    ~DeviceWatch() override { stopTimer(); }

    /** Puts the label under the window's bar, two lines high. It asks for no more width than the
        box has anyway and then takes the bar's width, so the box lays its title and status out
        as it would without it. */
    void addTo (juce::AlertWindow& alert)
    {
        const auto font = alert.getLookAndFeel().getAlertWindowMessageFont();
        lines.setFont (font);
        lines.setColour (juce::Label::textColourId, alert.findColour (juce::AlertWindow::textColourId));
        lines.setSize (240, (int) std::ceil (font.getHeight() * 2.0f) + 8);
        alert.addComponentListener (this);
        alert.addCustomComponent (&lines);
    }

    void removeFrom (juce::AlertWindow& alert)
    {
        alert.removeComponentListener (this);

        for (int i = 0; i < alert.getNumCustomComponents(); ++i)
            if (alert.getCustomComponent (i) == &lines)
                alert.removeCustomComponent (i);
    }

    /** The job's thread. */
    void stepMade() { watch.stepMade(); }

private:
    void timerCallback() override { show(); }

    // The box places its own components at a tenth of its width: as wide as the bar.
    void componentMovedOrResized (juce::Component& alert, bool, bool wasResized) override
    {
        if (wasResized)
            lines.setSize (alert.proportionOfWidth (0.8f), lines.getHeight());
    }

    void show() { lines.setText (uploadWatchLines (watch, deviceName), juce::dontSendNotification); }

    ProgressWatch watch;
    const juce::String deviceName;
    juce::Label lines;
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
        window.setStatusMessage (status);

        if (window.deviceWatch != nullptr)
            window.deviceWatch->stepMade();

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
        deviceWatch = std::make_unique<DeviceWatch> (*device);

    if (auto* alert = getAlertWindow())
    {
        alert->setLookAndFeel (&look);

        if (deviceWatch != nullptr)
            deviceWatch->addTo (*alert);

        if (owner != nullptr)
            owner->adopt (*alert);
    }
}

JobProgressWindow::~JobProgressWindow()
{
    // The base deletes the alert window after this class's look and the watch's label are gone.
    if (auto* alert = getAlertWindow())
    {
        if (deviceWatch != nullptr)
            deviceWatch->removeFrom (*alert);

        alert->setLookAndFeel (nullptr);
    }
}

void JobProgressWindow::run()
{
    Progress windowProgress (*this);
    job.run (windowProgress);
}
} // namespace zelvo

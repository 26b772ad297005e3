#pragma once

#include "core/Job.h"
#include "ui/DialogOwner.h"
#include "ui/ProgressWindowLook.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>

namespace zelvo
{
/** Runs one job behind a modal progress window: the caller's title, the job's status line
    (empty until the job sets one), a progress bar, no Cancel button (the escape key does not
    cancel either), and 15000 ms for the thread to stop if the window is torn down. With an
    owner it is centred on the owner's window and kept above it. A job that waits on one
    device's answers also shows, under the bar, the time elapsed and, when the device has not
    answered for a while, that it has not (ui/UploadWatchText.h). */
class JobProgressWindow : public juce::ThreadWithProgressWindow
{
public:
    JobProgressWindow (const juce::String& title, Job& jobToRun, const DialogOwner* owner = nullptr);
    ~JobProgressWindow() override;

    void run() override;

private:
    class Progress;
    class DeviceWatch;

    /** Sets the bar's value on the message thread, where the framework's bar reads it without a
        lock: the job's thread only leaves its latest progress in an atomic. */
    class ProgressHandOver final : private juce::Timer
    {
    public:
        explicit ProgressHandOver (JobProgressWindow& windowToUpdate);
        ~ProgressHandOver() override;

        /** Any thread. */
        void setProgress (double newProgress) noexcept
        {
            latest = newProgress;
            fresh = true;
        }

    private:
        void timerCallback() override;

        JobProgressWindow& window;
        std::atomic<double> latest{0.0};
        std::atomic<bool> fresh{false};
    };

    Job& job;
    ProgressWindowLook look;
    ProgressHandOver progressHandOver{*this};
    std::unique_ptr<DeviceWatch> deviceWatch;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (JobProgressWindow)
};
} // namespace zelvo

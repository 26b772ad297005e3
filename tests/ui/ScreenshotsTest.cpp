// Writes the pictures of the progress windows that docs/screenshots/ holds, drawn by the
// framework's own renderer from the real components. Runs only when ZELVO_SCREENSHOT_DIR names
// a folder.
#include "ui/ProgressWindows.h"

#include <gtest/gtest.h>

namespace zelvo
{
namespace
{
/** A job whose window is drawn, never run; an upload's window when it watches a device. */
class IdleJob final : public Job
{
public:
    explicit IdleJob (std::optional<WatchedDevice> deviceToWatch = std::nullopt)
        : device (deviceToWatch)
    {
    }

    void run (JobProgress&) override {}
    JobKind kind() const override { return JobKind::pause; }
    std::optional<WatchedDevice> watchedDevice() const override { return device; }

private:
    std::optional<WatchedDevice> device;
};

void save (const juce::Image& image, const juce::File& file)
{
    file.deleteFile();
    juce::FileOutputStream out (file);
    ASSERT_TRUE (out.openedOk()) << file.getFullPathName();
    juce::PNGImageFormat().writeImageToStream (image, out);
}

void saveComponent (juce::Component& component, const juce::File& file)
{
    save (component.createComponentSnapshot (component.getLocalBounds(), true, 1.0f), file);
}

/** A progress window as it stands at the progress with the status line; an upload's window,
    watching the device at the position, when uploadSeconds have passed without an answer. */
void saveProgressWindow (const juce::String& title, const juce::String& status, double progress, const juce::File& file,
                         int uploadSeconds = -1, int position = 1)
{
    VirtualClock clock;
    IdleJob job (uploadSeconds >= 0 ? std::optional<WatchedDevice> (WatchedDevice{position, &clock}) : std::nullopt);
    JobProgressWindow window (title, job);
    clock.waitMs (juce::jmax (0, uploadSeconds) * 1000);
    window.setProgress (progress);
    auto* alert = window.getAlertWindow();
    alert->setMessage (status);

    // The bar and the upload's lines take their values on their own timers.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (400);

    saveComponent (*alert, file);
}
} // namespace

TEST (Screenshots, OfEveryProgressWindow)
{
    const auto folderPath = juce::SystemStats::getEnvironmentVariable ("ZELVO_SCREENSHOT_DIR", {});

    if (folderPath.isEmpty())
        GTEST_SKIP() << "set ZELVO_SCREENSHOT_DIR to write the pictures";

    const juce::File folder (folderPath);
    ASSERT_TRUE (folder.createDirectory());

    // The main view, Devices, the console and the confirmation box are taken from the real
    // tool in its window (scripts/take-screenshots.sh); the progress windows have no frame.
    // The upload windows show the time elapsed under the bar, and when the device is silent.
    saveProgressWindow ("Step (2/3) \nZelvo Sola (1) updating PIC app to v4.9",
                        "Waiting for the PIC bootloader to start", -1.0,
                        folder.getChildFile ("progress-hex-waiting.png"), 2);
    saveProgressWindow ("Step (2/3) \nZelvo Sola (1) updating PIC app to v4.9", "Sending the image", 0.42,
                        folder.getChildFile ("progress-hex.png"), 7);
    saveProgressWindow ("Step (2/3) \nZelvo Sola (1) updating PIC app to v4.9", "Sending the image", 0.42,
                        folder.getChildFile ("progress-hex-no-answer.png"), 12);
    saveProgressWindow ("Step (1/3) \nZelvo Deck (0) updating Main Application to v2.7", {}, 0.67,
                        folder.getChildFile ("progress-ldr.png"), 8, 0);
    saveProgressWindow ("Waiting for Zelvo Sola reboot", {}, 0.3, folder.getChildFile ("progress-reboot.png"));
    saveProgressWindow ("Turning on the speakers", {}, 0.55, folder.getChildFile ("pause-power-up.png"));
    saveProgressWindow ("Waiting for Zelvo Deck to restart", {}, 0.25,
                        folder.getChildFile ("pause-controller-restart.png"));
    saveProgressWindow ("Searching for devices", "Trying the serial ports", -1.0,
                        folder.getChildFile ("pause-search.png"));
    saveProgressWindow ("Reading the devices", "Reading the firmware versions of every device", -1.0,
                        folder.getChildFile ("progress-devices-read.png"));
    saveProgressWindow ("Creating Report", {}, 0.5, folder.getChildFile ("progress-report.png"));
}
} // namespace zelvo

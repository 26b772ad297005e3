// Writes the pictures of the window that docs/screenshots/ holds, drawn by the framework's own
// renderer from the real components. Runs only when ZELVO_SCREENSHOT_DIR names a folder.
#include "RecordingPrompts.h"

#include "sim/core/SimulatedChain.h"
#include "transfer/ProgressWindows.h"
#include "ui/UserInterface.h"

#include <gtest/gtest.h>

namespace
{
/** Runs each job on the calling thread: the panel's console takes the message thread's lock. */
class InlineJobRunner final : public JobRunner
{
public:
    void runJob (const juce::String&, Job& job) override
    {
        struct Ignored final : JobProgress
        {
            void setProgress (double) override {}
        } progress;

        job.run (progress);
    }
};

/** A job whose window is drawn, never run. */
class IdleJob final : public Job
{
public:
    void run (JobProgress&) override {}
    JobKind kind() const override { return JobKind::pause; }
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

/** A progress window as it stands at the progress with the status line. */
void saveProgressWindow (const juce::String& title, const juce::String& status, double progress, const juce::File& file)
{
    IdleJob job;
    JobProgressWindow window (title, job);
    window.setProgress (progress);
    auto* alert = window.getAlertWindow();
    alert->setMessage (status);

    // The bar takes the value on its own timer.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (300);

    saveComponent (*alert, file);
}
} // namespace

TEST (Screenshots, OfTheMainViewDevicesAndEveryProgressWindow)
{
    const auto folderPath = juce::SystemStats::getEnvironmentVariable ("ZELVO_SCREENSHOT_DIR", {});

    if (folderPath.isEmpty())
        GTEST_SKIP() << "set ZELVO_SCREENSHOT_DIR to write the pictures";

    const juce::File folder (folderPath);
    ASSERT_TRUE (folder.createDirectory());

    SimulatedChain chain (Scenario::fromJson (R"({ "ports": ["COM1", "COM3"], "chainPort": "COM3",
        "speakersPowered": true, "devices": [
        { "deviceId": 5, "platformVersion": "1.0", "appVersion": "2.5", "serialNumber": 1001 },
        { "deviceId": 4, "appVersion": "4.8", "dspBootloaderVersion": "1.2", "dspAppVersion": "5.2",
          "lmxAppVersion": "1.0", "serialNumber": 2001 },
        { "deviceId": 3, "appVersion": "4.9", "dspBootloaderVersion": "1.1", "dspAppVersion": "5.3",
          "serialNumber": 2002 } ] })")
                              .scenario);
    SimulatedDeviceLibrary library (chain);
    VirtualClock clock;
    RecordingPrompts prompts;
    InlineJobRunner jobs;
    InMemorySettings settings;
    settings.values["COM_PORT"] = "COM3";

    UserInterface panel (library, clock, prompts, jobs, settings);
    saveComponent (panel, folder.getChildFile ("main.png"));

    panel.menuItemSelected (UserInterface::devicesItem, 0);
    saveComponent (panel, folder.getChildFile ("devices.png"));

    panel.setView (UserInterface::Main);
    panel.keyPressed (juce::KeyPress ('l', juce::ModifierKeys::ctrlModifier, 0));
    panel.modifierKeysChanged (juce::ModifierKeys (juce::ModifierKeys::ctrlModifier));
    saveComponent (panel, folder.getChildFile ("manual-update-with-console.png"));

    saveProgressWindow ("Step (2/3) \nZelvo Sola (1) updating PIC app to v4.9",
                        "Waiting for the PIC bootloader to start", -1.0,
                        folder.getChildFile ("progress-hex-waiting.png"));
    saveProgressWindow ("Step (2/3) \nZelvo Sola (1) updating PIC app to v4.9", "Sending the image", 0.42,
                        folder.getChildFile ("progress-hex.png"));
    saveProgressWindow ("Step (1/3) \nZelvo Deck (0) updating Main Application to v2.7", {}, 0.67,
                        folder.getChildFile ("progress-ldr.png"));
    saveProgressWindow ("Waiting for Zelvo Sola reboot", {}, 0.3, folder.getChildFile ("progress-reboot.png"));
    saveProgressWindow ("Turning on the speakers", {}, 0.55, folder.getChildFile ("pause-power-up.png"));
    saveProgressWindow ("Waiting for Zelvo Deck to restart", {}, 0.25,
                        folder.getChildFile ("pause-controller-restart.png"));
    saveProgressWindow ("Searching for devices", {}, 0.8, folder.getChildFile ("pause-search.png"));
    saveProgressWindow ("Reading the devices", "Reading the firmware versions of every device", -1.0,
                        folder.getChildFile ("progress-devices-read.png"));
    std::unique_ptr<juce::AlertWindow> confirmation (juce::LookAndFeel::getDefaultLookAndFeel().createAlertWindow (
        "Zelvo Update Tool",
        "Starting update.\n\n\t\t\tPlease wait for the program to finish and do not unplug any cables or touch any "
        "controls.\n\n\t\t\tZelvo Deck settings might be overwritten during the update so please write them down "
        "for your reference.",
        "OK", "Cancel", {}, juce::MessageBoxIconType::WarningIcon, 2, nullptr));
    saveComponent (*confirmation, folder.getChildFile ("confirmation.png"));

    saveProgressWindow ("Creating Report", {}, 0.5, folder.getChildFile ("progress-report.png"));
}

// The panel in a real window on the test's display, with a window manager, the real alert
// boxes and progress windows, and a user on a second thread who clicks and presses keys.
// The chain is simulated in-process and the clock virtual, so the run takes seconds.
#include "app/QueuedXEventPump.h"
#include "sim/core/SimulatedChain.h"
#include "tests/PanelControl.h"
#include "ui/PanelLayout.h"
#include "ui/ProgressWindowJobRunner.h"
#include "ui/UserInterface.h"
#include "ui/WindowPrompts.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <thread>

// The X11 headers define macros that clash with the test framework: they come last.
#include "DisplayWatcher.h"

namespace zelvo
{
namespace
{
const juce::String windowTitle = "Zelvo Update Tool";

/** Runs the call on the message thread and waits for it (at most 60 s); false on timeout. */
bool onMessageThread (std::function<void()> call)
{
    juce::WaitableEvent done;
    juce::MessageManager::callAsync (
        [&]
        {
            call();
            done.signal();
        });
    return done.wait (60000);
}

/** Waits until the condition, checked on the message thread, holds; the watcher wakes on each
    change the display reports (a progress window or box closing). False on timeout. */
bool waitUntil (DisplayWatcher& watcher, std::function<bool()> condition, int timeoutMs)
{
    bool messageThreadAnswered = true;
    const auto holds = watcher.waitFor (
        [&]
        {
            bool result = false;
            messageThreadAnswered = onMessageThread ([&] { result = condition(); });
            return result || !messageThreadAnswered;
        },
        timeoutMs);
    return holds && messageThreadAnswered;
}

/** True when no modal box or progress window of the tool is up (checked on the message thread). */
bool noModalWindow()
{
    return juce::ModalComponentManager::getInstance()->getNumModalComponents() == 0;
}
} // namespace

TEST (DevicesViewEndToEnd, PortPicksTheDevicesViewAndAnUpdateAsTheUserSeesThem)
{
    if (std::getenv ("DISPLAY") == nullptr)
        GTEST_SKIP() << "needs an X display (run under xvfb-run)";

    DisplayWatcher display;
    ASSERT_TRUE (display.isOpen());
    const WindowManagerRun windowManager (display);
    ASSERT_TRUE (windowManager.isRunning()) << "no window manager (openbox) on the display";

    auto scenario = Scenario::fromJson (R"({ "ports": ["COM1", "COM3"], "chainPort": "COM3",
        "speakersPowered": true, "devices": [
        { "deviceId": 5, "platformVersion": "1.0", "appVersion": "3.9", "serialNumber": 1001 },
        { "deviceId": 3, "appVersion": "4.8", "dspBootloaderVersion": "1.2", "dspAppVersion": "5.2",
          "serialNumber": 2001 } ] })")
                        .scenario;
    scenario.failOverlappingCalls = true; // the library is never called from two threads at once
    SimulatedChain chain (scenario);
    SimulatedDeviceLibrary library (chain);
    VirtualClock clock;
    WindowPrompts prompts;
    ProgressWindowJobRunner jobs;
    InMemorySettings settings;
    settings.values["COM_PORT"] = "COM3";
    // As in the tool: events Xlib has already read reach the framework without a next event.
    const QueuedXEventPump queuedXEvents;

    auto* panel = new UserInterface (library, clock, prompts, jobs, settings);
    // Made on the desktop at its final size, as the tool's window is: one resized before the
    // window manager's first report of its geometry can keep the default size.
    juce::DocumentWindow window (windowTitle, juce::Colours::lightgrey, juce::DocumentWindow::closeButton, false);
    window.setUsingNativeTitleBar (true);
    window.setContentOwned (panel, true);
    window.setMenuBar (panel);
    const int menuBarHeight = window.getLookAndFeel().getDefaultMenuBarHeight();
    const auto windowSize = PanelLayout::windowSize (menuBarHeight);
    window.centreWithSize (windowSize.getWidth(), windowSize.getHeight());
    window.addToDesktop();
    window.setVisible (true);
    panel->grabKeyboardFocus();

    auto* box = dynamic_cast<juce::ComboBox*> (findControl (*panel, "comPortComboBox"));
    auto* table = dynamic_cast<DevicesTable*> (findControl (*panel, "devicesTable"));
    auto* update = findControl (*panel, "updateButton");
    auto* report = findControl (*panel, "sendReportButton");
    ASSERT_TRUE (box != nullptr && table != nullptr && update != nullptr && report != nullptr);

    /** The table's rows as drawn: the name, version, built-in and decision cells. */
    const auto tableRows = [&]
    {
        juce::StringArray rows;

        for (int row = 0; row < table->getNumRows(); ++row)
            rows.add (table->cellText (row, DevicesTable::nameColumn).trim() + " " +
                      table->cellText (row, DevicesTable::versionColumn) + " " +
                      table->cellText (row, DevicesTable::decisionColumn));

        return rows;
    };

    std::atomic<bool> userDone{false};
    juce::StringArray seen;
    std::thread user (
        [&]
        {
            const auto finish = [&] (const juce::String& what)
            {
                if (what.isNotEmpty())
                    seen.add (what);
                userDone = true;
            };

            DisplayWatcher watcher;
            const auto shown = watcher.waitForShownWindow (windowTitle, windowSize, 30000);

            if (shown == 0)
                return finish ("no window");

            // Settings: a port without devices, then the chain's port.
            for (const auto itemId : {1, 2})
            {
                onMessageThread (
                    [&]
                    {
                        panel->menuItemSelected (UserInterface::settingsItem, 0);
                        box->setSelectedId (itemId, juce::sendNotificationSync);
                        seen.add (box->getText() + (update->isEnabled() ? " update on" : " update off") +
                                  (report->isEnabled() ? " report on" : " report off"));
                    });
            }

            // Devices, behind its progress window.
            onMessageThread ([&] { panel->menuItemSelected (UserInterface::devicesItem, 0); });
            onMessageThread ([&] { seen.addArray (tableRows()); });

            // A click goes to the window under the pointer and the framework ignores it while a
            // modal window is up: the user clicks OK once the progress window has gone.
            const auto ok = PanelLayout::inWindow (PanelLayout::okayButton.getCentre(), menuBarHeight);

            if (!waitUntil (watcher, noModalWindow, 30000) || !watcher.waitUntilUncovered (shown, ok.x, ok.y, 30000))
                return finish ("the progress window stayed over the Devices view");

            watcher.click (shown, ok.x, ok.y);

            if (!waitUntil (
                    watcher, [&] { return panel->getViewMode() == UserInterface::Main; }, 30000))
                return finish ("OK did not return to Main");

            // Update, as the user clicks it: the confirmation, then the closing box.
            const auto updateButton = PanelLayout::inWindow (PanelLayout::updateButton.getCentre(), menuBarHeight);

            if (!watcher.waitUntilUncovered (shown, updateButton.x, updateButton.y, 30000))
                return finish ("the Update button was covered");

            watcher.click (shown, updateButton.x, updateButton.y);
            const auto confirmation = watcher.waitForOtherWindow (windowTitle, shown, 30000);

            if (confirmation == 0 || !watcher.answerWithReturn (confirmation, 30000))
                return finish ("no confirmation box answered");

            const auto closing = watcher.waitForOtherWindow (windowTitle, shown, 60000);

            if (closing == 0 || !watcher.answerWithReturn (closing, 30000))
                return finish ("no closing box answered");

            if (!waitUntil (
                    watcher, [&] { return update->isEnabled(); }, 30000))
                return finish ("Update stayed disabled");

            onMessageThread (
                [&]
                {
                    panel->menuItemSelected (UserInterface::devicesItem, 0);
                    seen.add ("after the update");
                    seen.addArray (tableRows());
                });
            finish ({});
        });

    const auto deadline = juce::Time::getMillisecondCounter() + 180000;

    while (!userDone && juce::Time::getMillisecondCounter() < deadline)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (20);

    if (!userDone)
        user.detach();
    else
        user.join();

    ASSERT_TRUE (userDone) << "the user's script did not end";
    EXPECT_EQ (seen.joinIntoString ("\n"), juce::StringArray ({
                                                                  "COM1 update off report off",
                                                                  "COM3 update on report on",
                                                                  "Zelvo Deck  ",
                                                                  "Main Application v3.9 up to date",
                                                                  "Zelvo Sola  ",
                                                                  "PIC app v4.8 will be updated to v4.9",
                                                                  "DSP Bootloader v1.2 up to date",
                                                                  "DSP Application v5.2 up to date",
                                                                  "after the update",
                                                                  "Zelvo Deck  ",
                                                                  "Main Application v3.9 up to date",
                                                                  "Zelvo Sola  ",
                                                                  "PIC app v4.9 up to date",
                                                                  "DSP Bootloader v1.2 up to date",
                                                                  "DSP Application v5.2 up to date",
                                                              })
                                               .joinIntoString ("\n"));
    EXPECT_EQ (chain.overlappingCalls().joinIntoString ("\n"), "") << "the library was called from two threads";

    window.setMenuBar (nullptr);
}
} // namespace zelvo

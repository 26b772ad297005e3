// The panel in a real window on the test's display, with a window manager, the keyboard menu,
// the real alert boxes and progress windows owned by the window, and a user on a second thread
// who presses keys and clicks. The chain is simulated in-process and the clock virtual.
#include "app/QueuedXEventPump.h"
#include "sim/core/SimulatedChain.h"
#include "tests/PanelControl.h"
#include "ui/FocusRing.h"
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

/** Waits until the condition, checked on the message thread, holds; false on timeout. */
bool waitUntil (DisplayWatcher& watcher, std::function<bool()> condition, int timeoutMs)
{
    bool answered = true;
    const auto holds = watcher.waitFor (
        [&]
        {
            bool result = false;
            answered = onMessageThread ([&] { result = condition(); });
            return result || !answered;
        },
        timeoutMs);
    return holds && answered;
}

/** The alert box that is up (message thread only); none when another window or none is modal. */
juce::AlertWindow* modalBox()
{
    return dynamic_cast<juce::AlertWindow*> (juce::ModalComponentManager::getInstance()->getModalComponent (0));
}

/** The text of a box's message, as it shows it (its label for screen readers reads the title,
    a point, then the message). */
juce::String messageOf (juce::AlertWindow& box)
{
    for (auto* child : box.getChildren())
        if (auto* label = dynamic_cast<juce::Label*> (child))
            return label->getText().fromFirstOccurrenceOf (box.getName() + ". ", false, false);

    return {};
}

/** The tool's job runner, noting the title of each window it shows. */
class NotingJobRunner final : public JobRunner
{
public:
    explicit NotingJobRunner (const DialogOwner& owner)
        : windows (&owner)
    {
    }

    void runJob (const juce::String& title, Job& job) override
    {
        titles.add (title);
        windows.runJob (title, job);
    }

    juce::StringArray titles;

private:
    ProgressWindowJobRunner windows;
};
} // namespace

TEST (KeyboardAndFailureEndToEnd, SearchFromTheKeyboardMenuThenAFailedUploadExplainedInItsBox)
{
    if (std::getenv ("DISPLAY") == nullptr)
        GTEST_SKIP() << "needs an X display (run under xvfb-run)";

    DisplayWatcher display;
    ASSERT_TRUE (display.isOpen());
    const WindowManagerRun windowManager (display);
    ASSERT_TRUE (windowManager.isRunning()) << "no window manager (openbox) on the display";

    // The chain on COM3, the second of two ports. The first part of the PIC transfer times out.
    auto scenario = Scenario::fromJson (R"({ "ports": ["COM1", "COM3"], "chainPort": "COM3",
        "speakersPowered": true, "devices": [
        { "deviceId": 5, "platformVersion": "1.0", "appVersion": "3.9", "serialNumber": 1001 },
        { "deviceId": 3, "appVersion": "4.8", "dspBootloaderVersion": "1.2", "dspAppVersion": "5.2",
          "serialNumber": 2001 },
        { "deviceId": 3, "appVersion": "4.9", "dspBootloaderVersion": "1.2", "dspAppVersion": "5.2",
          "serialNumber": 2002 } ],
        "faults": [ { "call": "UploadHEXPart", "nth": 1, "error": "Timeout on COM3" } ] })")
                        .scenario;
    scenario.failOverlappingCalls = true; // the library is never called from two threads at once
    SimulatedChain chain (scenario);
    SimulatedDeviceLibrary library (chain);
    VirtualClock clock;
    DialogOwner owner;
    WindowPrompts prompts (&owner);
    NotingJobRunner jobs (owner);
    InMemorySettings settings;
    settings.values["COM_PORT"] = "COM1";
    const QueuedXEventPump queuedXEvents;

    auto* panel = new UserInterface (library, clock, prompts, jobs, settings);
    juce::DocumentWindow window (windowTitle, juce::Colours::lightgrey, juce::DocumentWindow::closeButton, false);
    window.setUsingNativeTitleBar (true);
    window.setContentOwned (panel, true);
    window.setMenuBar (panel);
    auto* menuBar = new KeyboardMenuBar (panel);
    menuBar->onMenuClosed = [panel] { panel->restoreKeyboardFocus(); };
    window.setMenuBarComponent (menuBar);
    const int menuBarHeight = window.getLookAndFeel().getDefaultMenuBarHeight();
    const auto windowSize = PanelLayout::windowSize (menuBarHeight);
    window.centreWithSize (windowSize.getWidth(), windowSize.getHeight());
    window.addToDesktop();
    window.setVisible (true);
    owner.setWindow (&window);
    panel->grabKeyboardFocus();

    std::atomic<bool> userDone{false};
    juce::StringArray seen;
    std::thread user (
        [&]
        {
            const auto finish = [&] (const juce::String& what)
            {
                // A script that stops early leaves no box up for the message thread to wait in.
                if (what.isNotEmpty())
                {
                    seen.add (what);
                    onMessageThread ([] { juce::ModalComponentManager::getInstance()->cancelAllModalComponents(); });
                }

                userDone = true;
            };

            DisplayWatcher watcher;
            const auto shown = watcher.waitForShownWindow (windowTitle, windowSize, 30000);

            // A click on the panel, between the labels and the buttons, gives it the keys.
            const auto panelBackground = PanelLayout::inWindow (PanelLayout::mainBackground, menuBarHeight);

            if (shown == 0)
            {
                const auto any = watcher.waitForOtherWindow (windowTitle, 0, 1000);
                return finish ("no window " + (any != 0 ? watcher.sizeOf (any).toString() : juce::String ("at all")));
            }

            if (!watcher.waitUntilUncovered (shown, panelBackground.x, panelBackground.y, 30000))
                return finish ("the window stayed covered");

            watcher.click (shown, panelBackground.x, panelBackground.y);

            if (!watcher.waitForFocus (shown, 30000) ||
                !waitUntil (
                    watcher, [&] { return panel->hasKeyboardFocus (false); }, 30000))
                return finish ("no window with the keys");

            const auto menuIsOpen = []
            { return juce::ModalComponentManager::getInstance()->getNumModalComponents() > 0; };

            // F10 opens the menu; its second item is Settings.
            watcher.pressKey (XK_F10);

            if (!waitUntil (watcher, menuIsOpen, 30000))
                return finish ("F10 opened no menu");

            watcher.pressKey (XK_Down);
            watcher.pressKey (XK_Down);
            watcher.pressKey (XK_Return);

            if (!waitUntil (
                    watcher, [&] { return panel->getViewMode() == UserInterface::Settings; }, 30000))
                return finish ("the menu did not open Settings");

            // Tab reaches the port chooser without leaving Settings; the up key picks the port
            // above the one the chain was found on.
            watcher.pressKey (XK_Tab);

            if (!waitUntil (
                    watcher, [&] { return findControl (*panel, "comPortComboBox")->hasKeyboardFocus (true); }, 30000))
                return finish ("Tab did not reach the port chooser");

            watcher.pressKey (XK_Up);

            if (!waitUntil (
                    watcher, [&] { return panel->getSearchNote().startsWith ("No devices"); }, 30000))
                return finish ("the picked port ended without a line");

            onMessageThread ([&] { seen.add (panel->getSearchNote()); });
            watcher.pressKey (XK_Escape);

            if (!waitUntil (
                    watcher, [&] { return panel->getViewMode() == UserInterface::Main; }, 30000))
                return finish ("Escape did not return to Main");

            // Alt pressed alone opens the menu too; its fourth item is Search for devices, which
            // lands on the chain's port again.
            watcher.pressKey (XK_Alt_L);

            if (!waitUntil (watcher, menuIsOpen, 30000))
                return finish ("Alt opened no menu");

            for (int item = 0; item < 4; ++item)
                watcher.pressKey (XK_Down);

            watcher.pressKey (XK_Return);

            if (!waitUntil (
                    watcher, [&] { return panel->getSearchNote().contains ("COM3"); }, 30000))
                return finish ("the search ended without a line");

            onMessageThread (
                [&]
                {
                    seen.add (jobs.titles.joinIntoString ("|"));
                    seen.add (panel->getSearchNote());
                });

            // Update, as the user clicks it: the confirmation, then the failure box.
            const auto updateButton = PanelLayout::inWindow (PanelLayout::updateButton.getCentre(), menuBarHeight);

            if (!watcher.waitUntilUncovered (shown, updateButton.x, updateButton.y, 30000))
                return finish ("the Update button was covered");

            watcher.click (shown, updateButton.x, updateButton.y);
            const auto confirmation = watcher.waitForOtherWindow (windowTitle, shown, 30000);

            if (confirmation == 0 || !watcher.answerWithReturn (confirmation, 30000))
                return finish ("no confirmation box answered");

            juce::String failureBox;

            if (!waitUntil (
                    watcher,
                    [&]
                    {
                        auto* box = modalBox();

                        if (box == nullptr || !messageOf (*box).startsWith ("Update FAILED !"))
                            return false;

                        failureBox = messageOf (*box);
                        return true;
                    },
                    60000))
                return finish ("no failure box");

            const auto boxWindow = watcher.waitForOtherWindow (windowTitle, shown, 30000);
            seen.add (watcher.transientFor (boxWindow) == shown ? "the box belongs to the window"
                                                                : "the box is a window of its own");
            // The explanation: from the cause to the empty line before the summary. The box
            // breaks long lines at a space, so it is read with its line breaks as spaces.
            const auto explanation = "Cause: " + failureBox.fromFirstOccurrenceOf ("\nCause: ", false, false)
                                                     .upToFirstOccurrenceOf ("\n\n", false, false);
            seen.add (explanation.trimEnd().replace ("\n", " "));

            if (!watcher.answerWithReturn (boxWindow, 30000))
                return finish ("the failure box did not take Return");

            if (!waitUntil (
                    watcher, [&] { return panel->getOutcomeNote().isNotEmpty(); }, 30000))
                return finish ("no note of the outcome");

            onMessageThread ([&] { seen.add (panel->getOutcomeNote().fromFirstOccurrenceOf (": ", false, false)); });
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
    EXPECT_EQ (seen.joinIntoString ("\n"),
               juce::StringArray ({"No devices on COM1", "Searching for devices|Searching for devices",
                                   "No devices on COM1; 3 devices on COM3", "the box belongs to the window",
                                   "Cause: Timeout on COM3 Not reached: Zelvo Sola 2 What to do: Keep the "
                                   "speakers powered, check the cable and click Update again: the update starts "
                                   "again from the first device that is behind.",
                                   "Timeout on COM3"})
                   .joinIntoString ("\n"));
    EXPECT_EQ (chain.overlappingCalls().joinIntoString ("\n"), "") << "the library was called from two threads";

    owner.setWindow (nullptr);
    window.setMenuBar (nullptr);
}
} // namespace zelvo

// The panel in a real window on the test's display, with a window manager and the real boxes and
// progress windows, on a simulated chain that a user on a second thread plugs in and unplugs (a
// file stands for the plug) while watching what the main view says. The window looks at the
// chain in real time; the sequences wait on the virtual clock. The simulated library fails, and
// names, any call made while another one runs.
#include "app/QueuedXEventPump.h"
#include "sim/core/SimulatedChain.h"
#include "tests/PanelControl.h"
#include "tests/TemporaryHome.h"
#include "ui/FocusRing.h"
#include "ui/PanelLayout.h"
#include "ui/ProgressWindowJobRunner.h"
#include "ui/UserInterface.h"
#include "ui/WindowPrompts.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <sstream>
#include <thread>

// The X11 headers define macros that clash with the test framework: they come last.
#include "DisplayWatcher.h"

namespace zelvo
{
namespace
{
const juce::String windowTitle = "Zelvo Update Tool";

/** What the main view says about the chain: the two labels and whether Update can be pressed. */
struct ChainShown
{
    juce::String connection, speakers;
    bool updateEnabled = false;

    bool operator== (const ChainShown& other) const
    {
        return connection == other.connection && speakers == other.speakers && updateEnabled == other.updateEnabled;
    }
};

std::ostream& operator<< (std::ostream& stream, const ChainShown& shown)
{
    return stream << "\"" << shown.connection << "\", \"" << shown.speakers << "\", Update "
                  << (shown.updateEnabled ? "on" : "off");
}

const ChainShown twoDevices{"Connected", "1 speaker detected", true};
const ChainShown noDevices{"Not connected", "0 speakers detected", false};

/** The chain on COM3 behind a plug file; the loudspeaker is behind on its PIC application, and
    the transfer's first part waits until the gate file exists. */
const char* const pluggedChain = R"({ "ports": ["COM1", "COM3"], "chainPort": "COM3", "speakersPowered": true,
    "pluggedWhile": "plug", "hold": { "call": "UploadHEXPart", "untilFile": "gate" },
    "devices": [
        { "deviceId": 5, "platformVersion": "1.0", "appVersion": "3.9", "serialNumber": 1001 },
        { "deviceId": 3, "appVersion": "4.8", "dspBootloaderVersion": "1.2", "dspAppVersion": "5.2",
          "serialNumber": 2001 } ] })";

/** The panel in its window on the plugged chain, and a user who acts on a thread of their own
    while the test's thread runs the message loop. */
class ChainStateWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (std::getenv ("DISPLAY") == nullptr)
            GTEST_SKIP() << "needs an X display (run under xvfb-run)";

        ASSERT_TRUE (display.isOpen());
        windowManager = std::make_unique<WindowManagerRun> (display);
        ASSERT_TRUE (windowManager->isRunning()) << "no window manager (openbox) on the display";
        ASSERT_TRUE (plug.create());

        auto parsed = Scenario::fromJson (pluggedChain, home.folder);
        ASSERT_TRUE (parsed.error.isEmpty()) << parsed.error;
        parsed.scenario.failOverlappingCalls = true;
        chain = std::make_unique<SimulatedChain> (parsed.scenario);
        library = std::make_unique<SimulatedDeviceLibrary> (*chain);
        settings.values["COM_PORT"] = "COM3";

        panel = new UserInterface (*library, clock, prompts, jobs, settings);
        window = std::make_unique<juce::DocumentWindow> (windowTitle, juce::Colours::lightgrey,
                                                         juce::DocumentWindow::closeButton, false);
        window->setUsingNativeTitleBar (true);
        window->setContentOwned (panel, true);
        window->setMenuBar (panel);
        window->setMenuBarComponent (new KeyboardMenuBar (panel));
        menuBarHeight = window->getLookAndFeel().getDefaultMenuBarHeight();
        const auto size = PanelLayout::windowSize (menuBarHeight);
        window->centreWithSize (size.getWidth(), size.getHeight());
        window->addToDesktop();
        window->setVisible (true);
        owner.setWindow (window.get());
        panel->grabKeyboardFocus();
    }

    void TearDown() override
    {
        if (chain != nullptr)
            EXPECT_EQ (chain->overlappingCalls().joinIntoString ("\n"), "")
                << "the library was called from two threads";

        owner.setWindow (nullptr);

        if (window != nullptr)
            window->setMenuBar (nullptr);
    }

    /** Runs the user's script on a thread of its own while this thread runs the message loop;
        the script returns what went wrong, or nothing. Any box left up is closed. */
    juce::String runUser (const std::function<juce::String (DisplayWatcher&, Window)>& script)
    {
        std::atomic<bool> done{false};
        juce::String failure;

        std::thread user (
            [&]
            {
                DisplayWatcher watcher;
                const auto shown =
                    watcher.waitForShownWindow (windowTitle, PanelLayout::windowSize (menuBarHeight), 30000);
                if (shown != 0)
                {
                    failure = script (watcher, shown);
                }
                else
                {
                    const auto any = watcher.waitForOtherWindow (windowTitle, 0, 1000);
                    failure =
                        "no main window " + (any != 0 ? watcher.sizeOf (any).toString() : juce::String ("at all"));
                }

                if (failure.isNotEmpty())
                    onMessageThread ([] { juce::ModalComponentManager::getInstance()->cancelAllModalComponents(); });

                done = true;
            });

        const auto deadline = juce::Time::getMillisecondCounter() + 180000;

        while (!done && juce::Time::getMillisecondCounter() < deadline)
            juce::MessageManager::getInstance()->runDispatchLoopUntil (20);

        if (!done)
        {
            user.detach();
            return "the user's script did not end";
        }

        user.join();
        return failure;
    }

    /** Runs the call on the message thread and waits for it (at most 60 s); false on timeout. */
    static bool onMessageThread (std::function<void()> call)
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
    static bool waitUntil (DisplayWatcher& watcher, std::function<bool()> condition, int timeoutMs)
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

    /** What the main view says now (message thread). */
    ChainShown shown() const
    {
        const auto labelText = [this] (const char* id)
        { return dynamic_cast<juce::Label*> (findControl (*panel, id))->getText(); };
        return {labelText ("connectedLabel"), labelText ("detectedSpeakerLabel"),
                findControl (*panel, "updateButton")->isEnabled()};
    }

    /** Waits until the main view says that much; the time it took, or -1 on timeout. */
    int millisecondsUntilShown (DisplayWatcher& watcher, const ChainShown& expected, int timeoutMs = 10000)
    {
        const auto start = juce::Time::getMillisecondCounter();
        return waitUntil (
                   watcher, [&] { return shown() == expected; }, timeoutMs)
                   ? (int) (juce::Time::getMillisecondCounter() - start)
                   : -1;
    }

    /** What the main view says, for a failure message (from the user's thread). */
    juce::String describeShown()
    {
        juce::String text;
        onMessageThread (
            [&]
            {
                std::ostringstream stream;
                stream << shown();
                text = stream.str();
            });
        return text;
    }

    /** The lines of the console pane that a look at the chain printed. */
    juce::StringArray lookLines() const
    {
        juce::StringArray lines, looks;
        lines.addLines (dynamic_cast<juce::TextEditor*> (findControl (*panel, "consoleEditor"))->getText());

        for (const auto& line : lines)
            if (line.startsWith ("Chain looked at: "))
                looks.add (line);

        return looks;
    }

    int callsOf (const juce::String& name) const
    {
        int count = 0;

        for (const auto& called : chain->callNames())
            count += called == name ? 1 : 0;

        return count;
    }

    /** Clicks Update once nothing covers it, and answers the confirmation with Return; false
        when either did not happen. */
    bool clickUpdateAndConfirm (DisplayWatcher& watcher, Window shownWindow,
                                const std::function<void()>& whileConfirmationIsUp = {})
    {
        const auto centre = PanelLayout::inWindow (PanelLayout::updateButton.getCentre(), menuBarHeight);

        if (!watcher.waitUntilUncovered (shownWindow, centre.x, centre.y, 30000))
            return false;

        watcher.click (shownWindow, centre.x, centre.y);
        const auto confirmation = watcher.waitForOtherWindow (windowTitle, shownWindow, 30000);

        if (confirmation == 0)
            return false;

        if (whileConfirmationIsUp)
            whileConfirmationIsUp();

        return watcher.answerWithReturn (confirmation, 30000);
    }

    /** Waits for the box whose text starts with "Update FAILED !" and returns its text. */
    juce::String failureBoxText (DisplayWatcher& watcher)
    {
        juce::String text;
        waitUntil (
            watcher,
            [&]
            {
                auto* box = dynamic_cast<juce::AlertWindow*> (
                    juce::ModalComponentManager::getInstance()->getModalComponent (0));

                if (box == nullptr)
                    return false;

                // The box's text stands in its text field.
                for (auto* child : box->getChildren())
                    for (auto* part : child->getChildren())
                        if (auto* field = dynamic_cast<juce::TextEditor*> (part);
                            field != nullptr && part->getComponentID() == "boxText")
                            text = field->getText();

                return text.startsWith ("Update FAILED !");
            },
            60000);
        return text;
    }

    const TemporaryHome home;
    const juce::File plug = home.folder.getChildFile ("plug"), gate = home.folder.getChildFile ("gate");
    DisplayWatcher display;
    std::unique_ptr<WindowManagerRun> windowManager;
    std::unique_ptr<SimulatedChain> chain;
    std::unique_ptr<SimulatedDeviceLibrary> library;
    VirtualClock clock;
    DialogOwner owner;
    WindowPrompts prompts{&owner};
    ProgressWindowJobRunner jobs{&owner};
    InMemorySettings settings;
    const QueuedXEventPump queuedXEvents;
    UserInterface* panel = nullptr;
    std::unique_ptr<juce::DocumentWindow> window;
    int menuBarHeight = 0;
};
} // namespace

// Nobody clicks anything: the labels, the speaker count and the buttons follow the chain within
// 4 s, a look that fails says why, and the console says each change once.
TEST_F (ChainStateWindow, PlugAndUnplugWhileIdleChangeTheLabelsWithinFourSeconds)
{
    juce::StringArray timings;

    const auto failure = runUser (
        [&] (DisplayWatcher& watcher, Window) -> juce::String
        {
            if (millisecondsUntilShown (watcher, twoDevices) < 0)
                return "the chain found at the start is not shown: " + describeShown();

            if (!plug.deleteFile())
                return "could not unplug";

            const auto unplugged = millisecondsUntilShown (watcher, noDevices);
            timings.add ("unplugged: " + juce::String (unplugged >= 0 && unplugged <= 4000 ? "shown" : "not shown") +
                         " within 4 s");

            if (!plug.create())
                return "could not plug in";

            const auto plugged = millisecondsUntilShown (watcher, twoDevices);
            timings.add ("plugged: " + juce::String (plugged >= 0 && plugged <= 4000 ? "shown" : "not shown") +
                         " within 4 s");

            // The next two selections of the port fail, as a port taken by another program does.
            onMessageThread (
                [&]
                {
                    const auto selections = callsOf ("SetSerialPortIndex");

                    for (int next = 1; next <= 2; ++next)
                        chain->addFault ({"SetSerialPortIndex", selections + next, 0, "Could not open COM3"});
                });

            const auto refused =
                millisecondsUntilShown (watcher, {"Not connected: Could not open COM3", "0 speakers detected", false});
            timings.add ("refused: " + juce::String (refused >= 0 && refused <= 4000 ? "shown" : "not shown") +
                         " within 4 s");

            if (millisecondsUntilShown (watcher, twoDevices) < 0)
                return "the port that opened again is not shown: " + describeShown();

            // Two more looks that see the same chain say nothing more.
            int countsBefore = 0;
            onMessageThread ([&] { countsBefore = callsOf ("GetNumDevices"); });

            if (!waitUntil (
                    watcher, [&] { return callsOf ("GetNumDevices") >= countsBefore + 2; }, 10000))
                return "the window stopped looking at the chain";

            return {};
        });

    ASSERT_EQ (failure, "");
    EXPECT_EQ (timings.joinIntoString ("\n"),
               "unplugged: shown within 4 s\nplugged: shown within 4 s\nrefused: shown within 4 s");
    EXPECT_EQ (lookLines().joinIntoString ("\n"),
               juce::StringArray ({"Chain looked at: No devices on COM3", "Chain looked at: 2 devices on COM3",
                                   "Chain looked at: No devices on COM3 (Could "
                                   "not open COM3)",
                                   "Chain looked at: 2 devices on COM3"})
                   .joinIntoString ("\n"));
}

// Unplugged during an upload: the update fails, and the main view says so before anyone clicks.
// Plugged in again and unplugged while the confirmation is up: the update counts no devices and
// ends Failed with the line that says so, and the main view follows the count it read.
TEST_F (ChainStateWindow, TheUnpluggedChainsSecondUpdateEndsFailedAndTheMainViewFollows)
{
    juce::StringArray seen;

    const auto failure = runUser (
        [&] (DisplayWatcher& watcher, Window shownWindow) -> juce::String
        {
            if (millisecondsUntilShown (watcher, twoDevices) < 0)
                return "the chain found at the start is not shown: " + describeShown();

            if (!clickUpdateAndConfirm (watcher, shownWindow))
                return "the first update did not start";

            if (!waitUntil (
                    watcher, [&] { return callsOf ("UploadHEXStart") == 1; }, 30000))
                return "no upload began";

            if (!plug.deleteFile() || !gate.create())
                return "could not unplug";

            const auto uploadFailure = failureBoxText (watcher);
            seen.add (uploadFailure.upToFirstOccurrenceOf ("\n\n", false, false));
            const auto uploadBox = watcher.waitForOtherWindow (windowTitle, shownWindow, 30000);

            if (uploadBox == 0 || !watcher.answerWithReturn (uploadBox, 30000))
                return "the upload's failure box was not answered";

            // Nobody clicks: the next look finds the chain gone.
            if (millisecondsUntilShown (watcher, noDevices) < 0)
                return "the unplugged chain is still shown: " + describeShown();

            seen.add ("after the failed upload the main view says: not connected");

            if (!plug.create() || millisecondsUntilShown (watcher, twoDevices) < 0)
                return "the chain plugged in again is not shown: " + describeShown();

            // Unplugged while the confirmation is up, when no look runs: the update's own count finds nothing.
            if (!clickUpdateAndConfirm (watcher, shownWindow, [&] { plug.deleteFile(); }))
                return "the second update did not start";

            // Read with its line breaks as spaces.
            const auto noDevicesFailure = failureBoxText (watcher);
            seen.add (noDevicesFailure.upToFirstOccurrenceOf ("\nWhat to do", false, false).replace ("\n", " "));
            const auto box = watcher.waitForOtherWindow (windowTitle, shownWindow, 30000);

            if (box == 0 || !watcher.answerWithReturn (box, 30000))
                return "the second failure box was not answered";

            // At once, as the update ends: not a look's doing.
            if (!waitUntil (
                    watcher, [&] { return panel->getOutcomeNote().isNotEmpty(); }, 30000))
                return "no note of the outcome";

            onMessageThread (
                [&]
                {
                    std::ostringstream stream;
                    stream << shown();
                    seen.add (stream.str());
                    seen.add (panel->getOutcomeNote().fromFirstOccurrenceOf (": ", false, false));
                });
            return {};
        });

    ASSERT_EQ (failure, "");
    EXPECT_EQ (seen.joinIntoString ("\n"),
               juce::StringArray ({"Update FAILED !", "after the failed upload the main view says: not connected",
                                   "Update FAILED !  No devices answered on COM3: nothing was updated.  Cause: the "
                                   "device library counted 0 devices on COM3 (a chain that is unplugged, switched off "
                                   "or on another port)",
                                   "\"Not connected\", \"0 speakers detected\", Update off",
                                   "No devices answered on COM3: nothing was updated."})
                   .joinIntoString ("\n"));
}
} // namespace zelvo

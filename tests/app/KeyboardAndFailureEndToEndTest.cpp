// The panel in a real window on the test's display, with a window manager, the keyboard menu,
// the real alert boxes and progress windows owned by the window, and a user on a second thread
// who presses keys and clicks. The chain is simulated in-process and the clock virtual.
#include "app/QueuedXEventPump.h"
#include "sim/core/SimulatedChain.h"
#include "tests/PanelControl.h"
#include "ui/AlertBoxLook.h"
#include "ui/DevicesTable.h"
#include "ui/FocusRing.h"
#include "ui/PanelLayout.h"
#include "ui/ProgressWindowJobRunner.h"
#include "ui/UserInterface.h"
#include "ui/WindowPrompts.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <thread>

#include "FocusRingPixels.h"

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

/** The text of a box's message, as its text field shows it. */
juce::String messageOf (juce::AlertWindow& box)
{
    for (auto* child : box.getChildren())
        for (auto* part : child->getChildren())
            if (auto* field = dynamic_cast<juce::TextEditor*> (part);
                field != nullptr && part->getComponentID() == "boxText")
                return field->getText();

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

            // The search's progress window closes after its note is written: the key goes to the
            // window once the window system has given it back the focus.
            if (!watcher.waitForFocus (shown, 30000))
                return finish ("the window did not get the keys back after the search");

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

namespace
{
/** Types the text key by key: lower-case letters, digits, '.', '/' and '-' only. */
void typeText (DisplayWatcher& watcher, const juce::String& text)
{
    for (const auto character : text)
    {
        const KeySym key = character == '.'   ? XK_period
                           : character == '/' ? XK_slash
                           : character == '-' ? XK_minus
                                              : (KeySym) character;
        watcher.pressKey (key);
    }
}

// X11 names an event KeyPress; the framework's key is meant here.
#pragma push_macro("KeyPress")
#undef KeyPress

/** A window that hands the keys to its panel as the tool's main window does: the framework
    gives them to the window itself when a box, progress window or menu has closed. Tab goes
    round the menu bar and the panel's controls, passing the panel itself by. */
class PanelWindow final : public juce::DocumentWindow
{
public:
    PanelWindow()
        : juce::DocumentWindow (windowTitle, juce::Colours::lightgrey, juce::DocumentWindow::closeButton, false)
    {
    }

    void focusGained (FocusChangeType) override
    {
        if (auto* panel = dynamic_cast<UserInterface*> (getContentComponent()))
            panel->restoreKeyboardFocus();
    }

    bool keyPressed (const juce::KeyPress& key) override
    {
        auto* panel = dynamic_cast<UserInterface*> (getContentComponent());
        auto* focused = getCurrentlyFocusedComponent();

        if (panel == nullptr || focused == panel || panel->isParentOf (focused))
            return false;

        return panel->keyPressed (key);
    }

    std::unique_ptr<juce::ComponentTraverser> createKeyboardFocusTraverser() override
    {
        return std::make_unique<RingFocusTraverser>();
    }
};

#pragma pop_macro("KeyPress")

/** Waits until the tool has taken in the X focus that the box's window has been given: the X
    server tells the watcher at once, the tool's message thread reads the same focus event a
    moment later (a slow build much later), and until then it still holds the keys where they
    were. Keys typed meanwhile are not lost: X sends them after the focus event. False when the
    keys never reach the box. */
bool waitForKeysInModalBox (DisplayWatcher& watcher)
{
    return waitUntil (
        watcher,
        [&]
        {
            auto* box = modalBox();
            auto* focused = juce::Component::getCurrentlyFocusedComponent();
            return box != nullptr && focused != nullptr && (focused == box || box->isParentOf (focused));
        },
        30000);
}

/** The name of whatever has the keys in the test process, for the record of what was seen. */
juce::String focusedName()
{
    auto* focused = juce::Component::getCurrentlyFocusedComponent();

    if (focused == nullptr)
        return "nothing";

    if (auto* button = dynamic_cast<juce::Button*> (focused))
        return "button " + button->getButtonText();

    if (dynamic_cast<juce::MenuBarComponent*> (focused) != nullptr)
        return "the menu bar";

    if (focused->getComponentID().isNotEmpty() || focused->getName().isNotEmpty())
        return focused->getComponentID().isNotEmpty() ? focused->getComponentID() : focused->getName();

    // Nameless: its kind and its parent's say where it stands.
    auto* parent = focused->getParentComponent();
    return juce::String (typeid (*focused).name()) + " in " +
           (parent != nullptr ? juce::String (typeid (*parent).name()) + " " + parent->getComponentID() : "nothing");
}
} // namespace

// Every action from the keyboard alone: Devices, chosen from the menu opened on its bar, scrolls
// with the arrow keys; Tab gives the port chooser a light ring (read from the X server) and
// Space opens it; the menu's "Update a single device…" asks for the device, opens the file
// dialog for it and reaches the confirmation, whose warning about an older file starts on
// Cancel; Return there uploads nothing and leaves the keys on a control that is on screen.
TEST (KeyboardAndFailureEndToEnd, EveryActionIsInReachOfTheKeyboard)
{
    if (std::getenv ("DISPLAY") == nullptr)
        GTEST_SKIP() << "needs an X display (run under xvfb-run)";

    DisplayWatcher display;
    ASSERT_TRUE (display.isOpen());
    const WindowManagerRun windowManager (display);
    ASSERT_TRUE (windowManager.isRunning()) << "no window manager (openbox) on the display";

    SimulatedChain chain (Scenario::fromJson (R"({ "ports": ["COM1", "COM3"], "chainPort": "COM3",
        "speakersPowered": true, "devices": [
        { "deviceId": 5, "platformVersion": "1.0", "appVersion": "3.9", "serialNumber": 1001 },
        { "deviceId": 3, "appVersion": "4.8", "dspBootloaderVersion": "1.2", "dspAppVersion": "5.2",
          "serialNumber": 2001 },
        { "deviceId": 3, "appVersion": "4.9", "dspBootloaderVersion": "1.2", "dspAppVersion": "5.2",
          "serialNumber": 2002 },
        { "deviceId": 3, "appVersion": "4.9", "dspBootloaderVersion": "1.2", "dspAppVersion": "5.2",
          "serialNumber": 2003 } ] })")
                              .scenario);
    SimulatedDeviceLibrary library (chain);
    VirtualClock clock;
    DialogOwner owner;
    WindowPrompts prompts (&owner);
    NotingJobRunner jobs (owner);
    InMemorySettings settings;
    settings.values["COM_PORT"] = "COM3";
    const QueuedXEventPump queuedXEvents;
    AlertBoxLook boxLook;
    juce::LookAndFeel::setDefaultLookAndFeel (&boxLook);

    // An older PIC application than the 4.8 that Sola 1 runs.
    const auto folder =
        juce::File::getSpecialLocation (juce::File::tempDirectory)
            .getChildFile ("zelvoreach" +
                           juce::String::toHexString (juce::Random::getSystemRandom().nextInt()).toLowerCase());
    ASSERT_TRUE (folder.createDirectory());
    const auto olderFile = folder.getChildFile ("sola.4.7.pic");
    ASSERT_TRUE (olderFile.replaceWithText (":00000001FF\n"));

    auto* panel = new UserInterface (library, clock, prompts, jobs, settings);
    PanelWindow window;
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
                if (what.isNotEmpty())
                {
                    // Where the X server has the keyboard, and where the tool has its keys.
                    DisplayWatcher last;
                    juce::String keysOn;
                    onMessageThread ([&] { keysOn = focusedName(); });
                    seen.add (what + " (" + last.describeFocus() + "; the tool's keys on " + keysOn + ")");
                    onMessageThread ([] { juce::ModalComponentManager::getInstance()->cancelAllModalComponents(); });
                }

                userDone = true;
            };

            DisplayWatcher watcher;
            const auto shown = watcher.waitForShownWindow (windowTitle, windowSize, 30000);

            // The window is brought to the front once, by a click on the panel's background;
            // everything after is the keyboard's.
            const auto panelBackground = PanelLayout::inWindow (PanelLayout::mainBackground, menuBarHeight);

            if (shown == 0)
                return finish ("no window");

            if (!watcher.waitUntilUncovered (shown, panelBackground.x, panelBackground.y, 30000))
                return finish ("the window stayed covered");

            watcher.click (shown, panelBackground.x, panelBackground.y);

            if (!watcher.waitForFocus (shown, 30000) ||
                !waitUntil (
                    watcher, [&] { return panel->hasKeyboardFocus (false); }, 30000))
                return finish ("no window with the keys");

            const auto modalCount = [] { return juce::ModalComponentManager::getInstance()->getNumModalComponents(); };
            const auto menuIsOpen = [&] { return modalCount() > 0; };

            // Devices, the menu's third item, read behind its progress window; then the down key
            // scrolls its table. The menu is opened from its bar, which Shift+Tab gives the keys
            // (as a click on the bar does): the view must take them from there.
            watcher.setKey (XK_Shift_L, true);
            watcher.pressKey (XK_Tab);
            watcher.setKey (XK_Shift_L, false);

            if (!waitUntil (
                    watcher, [&] { return menuBar->hasKeyboardFocus (false); }, 30000))
                return finish ("Shift+Tab did not reach the menu bar");

            watcher.pressKey (XK_Return);

            if (!waitUntil (watcher, menuIsOpen, 30000))
                return finish ("Return on the menu bar opened no menu");

            for (int item = 0; item < 3; ++item)
                watcher.pressKey (XK_Down);

            watcher.pressKey (XK_Return);
            auto* table = dynamic_cast<DevicesTable*> (findControl (*panel, "devicesTable"));

            if (table == nullptr || !waitUntil (
                                        watcher,
                                        [&] {
                                            return panel->getViewMode() == UserInterface::Devices &&
                                                   table->getNumRows() > 0 && modalCount() == 0;
                                        },
                                        30000))
                return finish ("the menu did not open Devices");

            watcher.syncWithWindowManager (10000);
            watcher.pressKey (XK_Down);

            if (!waitUntil (
                    watcher, [&] { return table->firstShownRow() == 1; }, 10000))
            {
                juce::String state;
                onMessageThread (
                    [&]
                    {
                        state = "keys on " + focusedName() + ", " + juce::String (modalCount()) + " menus open, " +
                                juce::String (table->getNumRows()) + " rows, " + juce::String (table->rowsPerPage()) +
                                " a page, first " + juce::String (table->firstShownRow());
                    });
                return finish ("the down key did not scroll Devices: " + state);
            }

            onMessageThread (
                [&]
                {
                    seen.add ("Devices: " + juce::String (modalCount()) + " menus open, view " +
                              juce::String ((int) panel->getViewMode()));
                });
            watcher.pressKey (XK_Escape);

            // Settings, the menu's second item; Tab reaches the port chooser, Space opens it.
            watcher.pressKey (XK_F10);

            if (!waitUntil (watcher, menuIsOpen, 30000))
                return finish ("F10 opened no menu the second time");

            watcher.pressKey (XK_Down);
            watcher.pressKey (XK_Down);
            watcher.pressKey (XK_Return);

            if (!waitUntil (
                    watcher, [&] { return panel->getViewMode() == UserInterface::Settings && modalCount() == 0; },
                    30000))
                return finish ("the menu did not open Settings");

            watcher.pressKey (XK_Tab);
            auto* chooser = dynamic_cast<FocusRingComboBox*> (findControl (*panel, "comPortComboBox"));

            if (chooser == nullptr || !waitUntil (
                                          watcher, [&] { return chooser->hasKeyboardFocus (true); }, 30000))
                return finish ("Tab did not reach the port chooser");

            // The ring stands out on the dark chooser: a white line all round inside its edge,
            // as the X server shows the window.
            juce::Rectangle<int> chooserArea;
            onMessageThread ([&] { chooserArea = window.getLocalArea (chooser, chooser->getLocalBounds()); });

            if (!watcher.waitFor ([&] { return lightRingInside (watcher.imageOf (shown), chooserArea); }, 10000))
                return finish ("no light ring round the port chooser at " + chooserArea.toString());

            watcher.pressKey (XK_space);

            if (!waitUntil (watcher, menuIsOpen, 10000))
                return finish ("Space did not open the port chooser");

            onMessageThread (
                [&]
                {
                    seen.add ("Space on the port chooser: view " + juce::String ((int) panel->getViewMode()) +
                              (chooser->showsFocusRing() ? ", ring shown" : ", no ring"));
                });
            watcher.pressKey (XK_Escape);

            if (!waitUntil (
                    watcher, [&] { return modalCount() == 0; }, 10000))
                return finish ("Escape did not close the port list");

            watcher.pressKey (XK_Escape);

            if (!waitUntil (
                    watcher, [&] { return panel->getViewMode() == UserInterface::Main; }, 10000))
                return finish ("Escape did not return to Main");

            // The menu's sixth item: Update a single device.
            watcher.pressKey (XK_F10);

            if (!waitUntil (watcher, menuIsOpen, 30000))
                return finish ("F10 opened no menu the third time");

            for (int item = 0; item < 6; ++item)
                watcher.pressKey (XK_Down);

            watcher.pressKey (XK_Return);

            const auto boxWith = [&] (const juce::String& start)
            {
                return waitUntil (
                    watcher,
                    [&]
                    {
                        auto* box = modalBox();
                        return box != nullptr && messageOf (*box).startsWith (start) && box->isShowing();
                    },
                    30000);
            };

            if (!boxWith ("Which device"))
                return finish ("no question for the device");

            const auto deviceBox = watcher.waitForOtherWindow (windowTitle, shown, 30000);

            if (deviceBox == 0 || !watcher.waitForFocus (deviceBox, 30000) || !waitForKeysInModalBox (watcher))
                return finish ("the device question has no keys");

            onMessageThread ([&] { seen.add ("device question: " + focusedName()); });

            // The list starts on the controller; the down key moves to Sola 1.
            watcher.pressKey (XK_Down);
            watcher.pressKey (XK_Return);

            const auto dialog = watcher.waitForWindowTitledFrom ("Select firmware file for Device 1", 30000);

            if (dialog == 0 || !watcher.waitForFocus (dialog, 30000))
                return finish ("no file dialog for Device 1");

            seen.add ("file dialog: Select firmware file for Device 1: Zelvo Sola, serial number 2001");
            typeText (watcher, olderFile.getFullPathName());
            watcher.pressKey (XK_Return);
            watcher.syncWithWindowManager (10000);
            watcher.pressKey (XK_Return);

            if (!boxWith ("Upload this file by hand?"))
                return finish ("no confirmation");

            const auto confirmation = watcher.waitForOtherWindow (windowTitle, shown, 30000);

            if (confirmation == 0 || !watcher.waitForFocus (confirmation, 30000) || !waitForKeysInModalBox (watcher))
                return finish ("the confirmation has no keys");

            onMessageThread (
                [&]
                {
                    auto* box = modalBox();
                    const auto text = box != nullptr ? messageOf (*box) : juce::String();
                    seen.add (text.fromFirstOccurrenceOf ("\n\nWarning: ", false, false)
                                  .upToFirstOccurrenceOf ("\n", false, false));
                    seen.add ("confirmation: " + focusedName());
                });

            // Return on Cancel, tapped quickly: the release comes with the press, so a button that
            // holds Return as a shortcut (pressed on the release) would also be pressed.
            watcher.tapKey (XK_Return);

            if (!watcher.waitUntilGone (confirmation, 30000))
                return finish ("the confirmation did not take Return");

            if (!waitUntil (
                    watcher, [&] { return !panel->isSequenceRunning(); }, 30000))
            {
                // Upload pressed as well: the file is read (and refused, it holds no data).
                juce::String boxUp;
                onMessageThread (
                    [&]
                    {
                        if (auto* box = modalBox())
                            boxUp = messageOf (*box).upToFirstOccurrenceOf ("\n", false, false);
                    });
                return finish ("the update did not end" + (boxUp.isNotEmpty()
                                                               ? ": Return on Cancel went on to \"" + boxUp + "\""
                                                               : juce::String()));
            }

            watcher.syncWithWindowManager (10000);
            onMessageThread (
                [&]
                {
                    auto* focused = juce::Component::getCurrentlyFocusedComponent();
                    seen.add (focused != nullptr && focused->isShowing() ? "the keys are on a control on screen"
                                                                         : "the keys are on nothing on screen");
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
    EXPECT_EQ (seen.joinIntoString ("\n"),
               juce::StringArray ({"Devices: 0 menus open, view 3", "Space on the port chooser: view 2, ring shown",
                                   "device question: boxList",
                                   "file dialog: Select firmware file for Device 1: Zelvo Sola, serial number 2001",
                                   "the file's version v4.7 is older than the v4.8 the processor runs now.",
                                   "confirmation: button Cancel", "the keys are on a control on screen"})
                   .joinIntoString ("\n"));

    for (const auto& call : chain.callNames())
        EXPECT_FALSE (call.startsWith ("Upload")) << "Cancel uploads nothing: " << call;

    owner.setWindow (nullptr);
    window.setMenuBar (nullptr);
    juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
    folder.deleteRecursively();
}
} // namespace zelvo

#include "tests/TemporaryHome.h"
#include "ui/AlertBoxLook.h"
#include "ui/PanelLayout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "FocusRingPixels.h"

// The X11 headers define macros that clash with the test framework: they come last.
#include "DisplayWatcher.h"

namespace zelvo
{
namespace
{
const juce::String toolName = "Zelvo Update Tool";

// The controller up to date, the loudspeaker behind on its PIC application. The first part of
// the transfer waits until the gate file exists.
const char* const speakerBehind = R"({
    "ports": ["COM3"], "chainPort": "COM3", "callLog": "calls.log", "speakersPowered": true,
    "hold": { "call": "UploadHEXPart", "untilFile": "upload-gate" },
    "devices": [
        { "deviceId": 5, "platformVersion": "1.0", "appVersion": "3.9", "serialNumber": 1001 },
        { "deviceId": 3, "appVersion": "4.8", "picBootloaderVersion": "1.1", "dspAppVersion": "5.2",
          "dspBootloaderVersion": "1.2", "serialNumber": 2001 }
    ]
})";

/** Waits while the tool runs until its log holds the text; false on timeout or when the tool ended. */
bool waitForText (juce::ChildProcess& tool, const juce::File& file, const juce::String& text, int timeoutMs)
{
    const auto deadline = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;

    while (!file.loadFileAsString().contains (text))
    {
        if (juce::Time::getMillisecondCounter() >= deadline || tool.waitForProcessToFinish (200))
            return false;
    }

    return true;
}

/** The real tool on a simulated chain, under a window manager, its main window found and the
    chain discovered. */
class WindowEndToEnd : public WindowManagedTest
{
protected:
    /** The chain the tool finds. */
    virtual juce::String scenarioText() const { return speakerBehind; }

    /** The tool to start: the built one, unless a test needs it in a folder of its own. */
    virtual juce::File toolExecutable() { return juce::File (ZELVO_OUTPUT_DIR).getChildFile (toolName); }

    void SetUp() override
    {
        WindowManagedTest::SetUp();

        if (IsSkipped() || HasFatalFailure())
            return;

        const auto executable = toolExecutable();
        ASSERT_TRUE (executable.existsAsFile()) << executable.getFullPathName();

        ASSERT_TRUE (scenario().replaceWithText (scenarioText()));
        ASSERT_TRUE (uploadGate.create()); // open unless a test closes it
        ASSERT_TRUE (startToolOn (tool, executable, scenario()));

        window = watcher.waitForShownWindow (toolName, PanelLayout::windowSize (menuBarHeight), 60000);
        ASSERT_NE (window, 0u) << "no main window; the tool " << (tool.isRunning() ? "runs" : "has ended")
                               << (watcher.hasWindowManager() ? "" : "; no window manager") << "; its log:\n"
                               << log.loadFileAsString();
        ASSERT_TRUE (waitForText (tool, log, "numDevices found on COM port: 2", 30000));
        ASSERT_TRUE (watcher.waitForFocus (window, 10000)) << "the main window never got the keyboard focus";
    }

    void TearDown() override
    {
        if (tool.isRunning())
            tool.kill();

        EXPECT_EQ (overlappingCallsOf (scenario()).loadFileAsString(), "") << "the library was called from two threads";
    }

    juce::File scenario() const { return home.folder.getChildFile ("scenario.json"); }

    /** Clicks the Update button at the middle of its bounds below the menu bar, once no other
        window lies over that point (a click goes to whatever window is on top there). */
    void clickUpdate()
    {
        const auto centre = PanelLayout::inWindow (PanelLayout::updateButton.getCentre(), menuBarHeight);
        ASSERT_TRUE (watcher.waitUntilUncovered (window, centre.x, centre.y, 30000))
            << "the Update button stayed covered";
        watcher.click (window, centre.x, centre.y);
    }

    /** Waits until the simulated chain's call log holds the line; false on timeout or when the tool ended. */
    bool waitForCall (const juce::String& line, int timeoutMs)
    {
        return watcher.waitFor ([&] { return calls().contains (line) || !tool.isRunning(); }, timeoutMs) &&
               calls().contains (line);
    }

    juce::StringArray calls() const
    {
        juce::StringArray lines;
        lines.addLines (home.folder.getChildFile ("calls.log").loadFileAsString());
        lines.removeEmptyStrings();
        return lines;
    }

    /** The dialog's centre lies on the main window and the window manager keeps it above it. */
    void expectOwnedByTheMainWindow (Window dialog, const char* what)
    {
        EXPECT_EQ (watcher.transientFor (dialog), window) << what << " is not a child of the main window";
        EXPECT_TRUE (watcher.screenBoundsOf (window).contains (watcher.screenBoundsOf (dialog).getCentre()))
            << what << " at " << watcher.screenBoundsOf (dialog).toString() << ", the main window at "
            << watcher.screenBoundsOf (window).toString();
    }

    /** Tab rings Update (read back from the screen) and Return presses it: the confirmation's
        window, or 0 with the failure named. */
    Window pressUpdateFromTheKeyboard();

    /** A point of the dark ring that Tab draws inside Update's grey edge. */
    juce::Point<int> updateRingPoint() const { return {80 + 3, menuBarHeight + 266 + 40}; }

    /** Types the text as keys (letters, digits and points). */
    void type (const juce::String& text)
    {
        for (const auto character : text)
            watcher.pressKey (character == '.' ? XK_period : (KeySym) character);
    }

    const TemporaryHome home;
    const juce::File log = home.toolFolder().getChildFile ("ZelvoAudio-log.txt");
    const juce::File uploadGate = home.folder.getChildFile ("upload-gate");
    const int menuBarHeight = juce::LookAndFeel_V4().getDefaultMenuBarHeight();
    juce::ChildProcess tool;
    Window window = 0;
};

bool isRed (juce::uint32 rgb)
{
    const auto r = (int) (rgb >> 16) & 0xff, g = (int) (rgb >> 8) & 0xff;
    return r - g > 40;
}

bool isGrey (juce::uint32 rgb)
{
    const auto r = (int) (rgb >> 16) & 0xff, g = (int) (rgb >> 8) & 0xff, b = (int) rgb & 0xff;
    return std::abs (r - g) < 12 && std::abs (g - b) < 12 && r > 100;
}

/** The focus ring on the panel's grey buttons: a dark line just inside the edge. */
bool isDarkRing (juce::uint32 rgb)
{
    return (rgb & 0xff) < 0x50 && ((rgb >> 8) & 0xff) < 0x50;
}

Window WindowEndToEnd::pressUpdateFromTheKeyboard()
{
    if (!watcher.waitForPixel (window, 80 + 8, menuBarHeight + 266 + 8, isGrey, 10000))
    {
        ADD_FAILURE() << "never painted";
        return 0;
    }

    watcher.pressKey (XK_Tab);
    const auto ring = updateRingPoint();

    if (!watcher.waitForPixel (window, ring.x, ring.y, isDarkRing, 10000))
    {
        ADD_FAILURE() << "no focus ring on Update";
        return 0;
    }

    watcher.pressKey (XK_Return);
    const auto confirmation = watcher.waitForOtherWindow (toolName, window, 30000);

    if (confirmation == 0)
        ADD_FAILURE() << "Tab and Return did not press Update; the log:\n" << log.loadFileAsString();

    return confirmation;
}

/** A box's buttons as its pixels show them, left to right, and which of them wear the ring. */
struct BoxButtons
{
    std::vector<juce::Rectangle<int>> buttons;
    std::vector<size_t> ringed;
    juce::Array<juce::Rectangle<int>> strayLines; ///< lines in the ring's colour outside every ringed button

    juce::String describe() const
    {
        juce::StringArray parts;

        for (size_t i = 0; i < buttons.size(); ++i)
            parts.add ("button " + juce::String ((int) i) + " at " + buttons[i].toString() +
                       (std::find (ringed.begin(), ringed.end(), i) != ringed.end() ? " ringed" : " no ring"));

        for (const auto& line : strayLines)
            parts.add ("a line in the ring's colour at " + line.toString());

        return buttons.empty() ? juce::String ("no buttons found") : parts.joinIntoString ("; ");
    }
};

/** Finds a box's buttons by their edge, a rounded rectangle one pixel wide in the outline
    colour of the boxes' look: its top and bottom are lines of that colour of equal span, its
    sides the nearest pixels of it outwards on the row between them. (The framework draws some
    sides a shade off the colour.) */
std::vector<juce::Rectangle<int>> boxButtonsIn (const juce::Image& image, juce::Colour edgeColour)
{
    const auto isEdge = [&] (int x, int y)
    {
        const auto colour = image.getPixelAt (x, y);
        return std::abs (colour.getRed() - edgeColour.getRed()) <= 8 &&
               std::abs (colour.getGreen() - edgeColour.getGreen()) <= 8 &&
               std::abs (colour.getBlue() - edgeColour.getBlue()) <= 8;
    };

    struct Line
    {
        int y, start, end;
    };

    std::vector<Line> lines;

    // Below the box's own edge, in the same colour; a line half as wide as the box is not a button's.
    for (int y = 1; y < image.getHeight() - 1; ++y)
    {
        int start = 0;

        for (int x = 0; x <= image.getWidth(); ++x)
        {
            if (x < image.getWidth() && isEdge (x, y))
                continue;

            if (x - start >= 20 && x - start < image.getWidth() / 2)
                lines.push_back ({y, start, x});

            start = x + 1;
        }
    }

    std::vector<juce::Rectangle<int>> buttons;

    for (const auto& top : lines)
    {
        for (const auto& bottom : lines)
        {
            if (bottom.y - top.y < 16 || bottom.y - top.y > 80 || std::abs (bottom.start - top.start) > 1 ||
                std::abs (bottom.end - top.end) > 1)
                continue;

            const auto middle = (top.y + bottom.y) / 2;
            auto left = top.start, right = top.end - 1;

            while (left > top.start - 10 && left > 0 && !isEdge (left, middle))
                --left;

            while (right < top.end + 10 && right < image.getWidth() - 1 && !isEdge (right, middle))
                ++right;

            if (isEdge (left, middle) && isEdge (right, middle))
                buttons.push_back ({left, top.y, right - left + 1, bottom.y - top.y + 1});
        }
    }

    std::sort (buttons.begin(), buttons.end(), [] (const auto& a, const auto& b) { return a.getX() < b.getX(); });
    return buttons;
}

/** The buttons of the box as the X server shows it, and where the light focus ring is. */
BoxButtons lookAtBoxButtons (const juce::Image& image)
{
    BoxButtons seen;
    seen.buttons = boxButtonsIn (image, AlertBoxLook().findColour (juce::ComboBox::outlineColourId));

    for (size_t i = 0; i < seen.buttons.size(); ++i)
        if (lightRingInside (image, seen.buttons[i]))
            seen.ringed.push_back (i);

    // No letter of the text is a white line this long; the ring's top and bottom are.
    for (const auto& line : lightLines (image, 24))
        if (std::none_of (seen.ringed.begin(), seen.ringed.end(),
                          [&] (size_t i) { return seen.buttons[i].contains (line); }))
            seen.strayLines.add (line);

    return seen;
}
} // namespace

// The real tool on the virtual clock: its 14 s of waits (the PIC transfer's 4 s and the 10 s
// reboot) cost nothing, so the update ends well within 10 s.
TEST_F (WindowEndToEnd, AClickOnUpdateConfirmedUpdatesTheLoudspeakerAndEndsWithTheFinishedBox)
{
    clickUpdate();
    const auto confirmation = watcher.waitForOtherWindow (toolName, window, 30000);
    ASSERT_NE (confirmation, 0u) << "no confirmation box; the log:\n" << log.loadFileAsString();
    ASSERT_TRUE (log.loadFileAsString().contains ("Update - auto"));
    ASSERT_TRUE (watcher.answerWithReturn (confirmation)) << "the confirmation box did not take Return";

    ASSERT_TRUE (waitForText (tool, log, "Update finished !", 10000)) << "not within 10 s: were the waits real?\n"
                                                                      << log.loadFileAsString();

    const auto finishedBox = watcher.waitForOtherWindow (toolName, window, 30000);
    ASSERT_NE (finishedBox, 0u) << "no closing box";
    ASSERT_TRUE (watcher.answerWithReturn (finishedBox)) << "the closing box did not take Return";

    EXPECT_TRUE (watcher.closeThroughCloseButton (window, tool));

    const auto lines = loggedLines (log);
    EXPECT_TRUE (lines.contains ("Device 1 Hex Upload Starting"));
    EXPECT_TRUE (lines.contains ("Uploading Hex file to device 1 Finished"));
    EXPECT_TRUE (lines.contains ("Zelvo Sola 1 New readout for PIC app v4.9"));
    EXPECT_TRUE (lines.contains ("Zelvo Sola 1 updated from v4.8 to v4.9"));
    EXPECT_TRUE (lines.contains ("Update finished !"));
    EXPECT_FALSE (lines.contains ("Update FAILED !"));

    const auto callLines = calls();
    const auto start = callLines.indexOf ("UploadHEXStart(1, 0) -> 0");
    const auto end = callLines.indexOf ("UploadHEXEnd(0) -> 0");
    ASSERT_GE (start, 0);
    ASSERT_GT (end, start);
    EXPECT_TRUE (callLines[start + 1].startsWith ("UploadHEXPart(8, 0) -> 0"));
    EXPECT_GE (callLines.indexOf ("GetDeviceProperties(1, 2, 0) -> 0", false, end), 0) << "read back after the upload";
}

// A box shows which of its buttons has the keys: the light ring runs round the inside of that
// button and nowhere else, as the X server shows the box. The confirmation's keys start on OK;
// Tab moves them and the ring to Cancel, and Space presses the ringed button.
TEST_F (WindowEndToEnd, TheBoxsButtonWithTheKeysWearsTheRingAndTabMovesIt)
{
    clickUpdate();
    const auto box = watcher.waitForOtherWindow (toolName, window, 30000);
    ASSERT_NE (box, 0u) << "no confirmation box; the log:\n" << log.loadFileAsString();
    ASSERT_TRUE (watcher.waitForFocus (box, 10000)) << watcher.describeFocus();

    BoxButtons seen;
    const auto ringOnlyOn = [&] (size_t button)
    {
        return watcher.waitFor (
            [&]
            {
                seen = lookAtBoxButtons (watcher.imageOf (box));
                return seen.buttons.size() == 2 && seen.ringed == std::vector<size_t>{button} &&
                       seen.strayLines.isEmpty();
            },
            10000);
    };

    ASSERT_TRUE (ringOnlyOn (0)) << "OK has the keys, the ring is not on it alone: " << seen.describe();

    watcher.pressKey (XK_Tab);
    ASSERT_TRUE (ringOnlyOn (1)) << "Tab gave Cancel the keys, the ring did not follow: " << seen.describe();

    watcher.pressKey (XK_space);
    EXPECT_TRUE (waitForText (tool, log, "Update auto cancelled", 10000))
        << "Space did not press Cancel, the ringed button; the log:\n"
        << log.loadFileAsString();

    for (const auto& call : calls())
        EXPECT_FALSE (call.startsWith ("Upload")) << call;

    EXPECT_TRUE (watcher.closeThroughCloseButton (window, tool));
}

// After a cancelled box the keys, and their ring, are back where they were: Tab rings Update,
// Return opens the confirmation, Escape cancels it; the ring stands on Update again and Return
// presses it once more.
TEST_F (WindowEndToEnd, AfterTheConfirmationIsCancelledTheRingIsBackOnUpdate)
{
    const auto confirmation = pressUpdateFromTheKeyboard();
    ASSERT_NE (confirmation, 0u);
    ASSERT_TRUE (watcher.waitForFocus (confirmation, 10000));
    watcher.pressKey (XK_Escape);
    ASSERT_TRUE (waitForText (tool, log, "Update auto cancelled", 10000)) << log.loadFileAsString();
    ASSERT_TRUE (watcher.waitUntilGone (confirmation, 10000));

    EXPECT_TRUE (watcher.waitForPixel (window, updateRingPoint().x, updateRingPoint().y, isDarkRing, 10000))
        << "the ring did not come back to Update";
    ASSERT_TRUE (watcher.waitForFocus (window, 10000));
    watcher.pressKey (XK_Return);
    const auto again = watcher.waitForOtherWindow (toolName, window, 10000);
    ASSERT_NE (again, 0u) << "Return did not press Update again: the keys are elsewhere";
    ASSERT_TRUE (watcher.waitForFocus (again, 10000));
    watcher.pressKey (XK_Escape);

    // Once the box's loop has ended: a close request while a box is up goes to the box.
    ASSERT_TRUE (watcher.waitFor (
        [&] {
            return loggedLines (log).joinIntoString ("\n").contains ("cancelled\nUpdate - auto\nUpdate auto cancelled");
        },
        10000))
        << log.loadFileAsString();
    EXPECT_TRUE (watcher.closeThroughCloseButton (window, tool)) << log.loadFileAsString();
}

// A close request while the upload runs behind its progress window does not stop it: the upload
// and its read-back complete, and the tool ends once the update is done.
TEST_F (WindowEndToEnd, TheCloseButtonDuringAnUploadClosesTheToolOnlyOnceTheUpdateHasEnded)
{
    ASSERT_TRUE (uploadGate.deleteFile()); // the transfer's first part waits until it is back
    clickUpdate();
    const auto confirmation = watcher.waitForOtherWindow (toolName, window, 30000);
    ASSERT_NE (confirmation, 0u) << "no confirmation box; the log:\n" << log.loadFileAsString();
    ASSERT_TRUE (watcher.answerWithReturn (confirmation));

    // The upload has begun, and its first part is held until the gate opens again.
    ASSERT_TRUE (waitForCall ("UploadHEXStart(1, 0) -> 0", 30000)) << log.loadFileAsString();
    watcher.pressCloseButton (window);
    ASSERT_TRUE (waitForText (tool, log, "Close request kept until the update or report has ended", 10000))
        << log.loadFileAsString();
    ASSERT_FALSE (calls().contains ("UploadHEXEnd(0) -> 0")) << "the close request came only after the upload";
    ASSERT_TRUE (uploadGate.create());

    ASSERT_TRUE (waitForText (tool, log, "Update finished !", 120000)) << log.loadFileAsString();
    const auto finishedBox = watcher.waitForOtherWindow (toolName, window, 30000);
    ASSERT_NE (finishedBox, 0u) << "no closing box";
    ASSERT_TRUE (watcher.answerWithReturn (finishedBox));

    // As the main view said: the window closes once the update is done.
    EXPECT_TRUE (tool.waitForProcessToFinish (30000)) << "the tool stayed open after the update";
    EXPECT_EQ (tool.getExitCode(), 0u);

    const auto callLines = calls();
    const auto end = callLines.indexOf ("UploadHEXEnd(0) -> 0");
    ASSERT_GE (end, 0) << "the upload was completed";
    EXPECT_GE (callLines.indexOf ("GetDeviceProperties(1, 2, 0) -> 0", false, end), 0) << "and read back";
    EXPECT_TRUE (callLines[callLines.size() - 1].startsWith ("DeleteHandle"));
    EXPECT_TRUE (loggedLines (log).contains ("Zelvo Sola 1 updated from v4.8 to v4.9"));
}

// Everything from the keyboard, the close button pressed while the update runs: once the
// summary's OK is pressed the tool ends, within a second and with no further input. (The
// message loop used to sleep on after the quit until the mouse moved.)
TEST_F (WindowEndToEnd, ACloseDuringAnUpdateEndsTheToolWithinASecondOfTheSummarysOk)
{
    ASSERT_TRUE (uploadGate.deleteFile()); // the transfer's first part waits until it is back
    ASSERT_TRUE (watcher.waitForPixel (window, 80 + 8, menuBarHeight + 266 + 8, isGrey, 10000)) << "never painted";
    ASSERT_TRUE (watcher.syncWithWindowManager (10000));

    // The Devices view from the menu (its third item), read behind its progress window; the
    // update reads it again before it ends, in one more modal loop.
    watcher.pressKey (XK_F10);
    ASSERT_NE (watcher.waitForOtherWindow ("menu", window, 10000), 0u) << "F10 opened no menu";

    for (int item = 0; item < 3; ++item)
        watcher.pressKey (XK_Down);

    watcher.pressKey (XK_Return);
    ASSERT_TRUE (waitForText (tool, log, "Opening devices", 10000)) << log.loadFileAsString();
    // Where Update's corner shows its grey in Main, the Devices view shows its table.
    const auto updateShown = [] (juce::uint32 rgb)
    { return std::abs ((int) (rgb & 0xff) - 0xa4) < 12 && isGrey (rgb); };
    ASSERT_TRUE (watcher.waitForPixel (
        window, 80 + 8, menuBarHeight + 266 + 8, [&] (juce::uint32 rgb) { return !updateShown (rgb); }, 10000))
        << "the Devices view did not open";
    // The read's last line, then its window gone and the keys back with the main window.
    ASSERT_TRUE (waitForText (tool, log, "Zelvo Sola 1 DSP Application: v5.2, no update", 30000))
        << log.loadFileAsString();
    ASSERT_TRUE (watcher.waitUntilUncovered (window, 300, menuBarHeight + 256, 30000)) << "the read stayed";
    ASSERT_TRUE (watcher.waitForFocus (window, 10000));
    ASSERT_TRUE (watcher.syncWithWindowManager (10000));

    // OK returns to Main; Tab rings Update and Return presses it.
    const auto okay = PanelLayout::inWindow (PanelLayout::okayButton.getCentre(), menuBarHeight);
    watcher.click (window, okay.x, okay.y);
    ASSERT_TRUE (watcher.waitForPixel (window, 80 + 8, menuBarHeight + 266 + 8, updateShown, 10000))
        << "not back in Main";
    watcher.pressKey (XK_Tab);
    ASSERT_TRUE (watcher.waitForPixel (window, updateRingPoint().x, updateRingPoint().y, isDarkRing, 10000))
        << "no focus ring on Update";
    watcher.pressKey (XK_Return);
    const auto confirmation = watcher.waitForOtherWindow (toolName, window, 30000);
    ASSERT_NE (confirmation, 0u) << "Return did not press Update; the log:\n" << log.loadFileAsString();
    ASSERT_TRUE (watcher.answerWithReturn (confirmation));

    ASSERT_TRUE (waitForCall ("UploadHEXStart(1, 0) -> 0", 30000)) << log.loadFileAsString();
    watcher.pressCloseButton (window);
    ASSERT_TRUE (waitForText (tool, log, "Close request kept until the update or report has ended", 10000));
    ASSERT_TRUE (uploadGate.create());

    ASSERT_TRUE (waitForText (tool, log, "Update finished !", 60000)) << log.loadFileAsString();
    const auto summary = watcher.waitForOtherWindow (toolName, window, 30000);
    ASSERT_NE (summary, 0u) << "no closing box";
    ASSERT_TRUE (watcher.answerWithReturn (summary));

    EXPECT_TRUE (tool.waitForProcessToFinish (1000)) << "the tool was still open a second after the summary's OK";
    ASSERT_TRUE (tool.waitForProcessToFinish (30000));
    EXPECT_EQ (tool.getExitCode(), 0u);
}

// Ctrl released with the mouse over the device chooser: the look ends, and a plain click on
// Update asks to start the automatic update instead of offering a firmware file.
TEST_F (WindowEndToEnd, CtrlReleasedOverTheDeviceChooserLeavesAPlainClickOnUpdatePlain)
{
    const int buttonX = 80 + 8, buttonY = menuBarHeight + 266 + 8; // a corner of Update, clear of its text
    ASSERT_TRUE (watcher.waitForPixel (window, buttonX, buttonY, isGrey, 10000));

    watcher.movePointer (window, 40, menuBarHeight + 60); // over the computer picture
    watcher.setKey (XK_Control_L, true);
    ASSERT_TRUE (watcher.waitForPixel (window, buttonX, buttonY, isRed, 10000)) << "no Ctrl look";

    watcher.movePointer (window, 80 + 100, menuBarHeight + 352 + 12); // over the chooser's buttons
    watcher.setKey (XK_Control_L, false);
    EXPECT_TRUE (watcher.waitForPixel (window, buttonX, buttonY, isGrey, 10000)) << "the Ctrl look stayed on";

    clickUpdate();
    const auto box = watcher.waitForOtherWindow (toolName, window, 30000);
    ASSERT_NE (box, 0u) << "no confirmation box";
    EXPECT_TRUE (log.loadFileAsString().contains ("Update - auto"));
    EXPECT_FALSE (log.loadFileAsString().contains ("Update - non-auto")) << "the file dialog was opened";

    // Cancel, then close.
    ASSERT_TRUE (watcher.waitForFocus (box, 10000));
    watcher.pressKey (XK_Escape);
    ASSERT_TRUE (watcher.waitUntilGone (box, 10000));
    ASSERT_TRUE (waitForText (tool, log, "Update auto cancelled", 10000));
    EXPECT_TRUE (watcher.closeThroughCloseButton (window, tool));
    EXPECT_EQ (tool.getExitCode(), 0u);
}

// The fixed window: no window manager may offer to resize it.
TEST_F (WindowEndToEnd, TheMainWindowHasTheSizeHintsOfAFixedWindow)
{
    const auto size = PanelLayout::windowSize (menuBarHeight);

    // As they stand once the window is painted and placed for good (the framework writes the
    // hints anew when it first paints).
    ASSERT_TRUE (watcher.waitForPixel (window, 80 + 8, menuBarHeight + 266 + 8, isGrey, 10000)) << "never painted";
    ASSERT_TRUE (watcher.syncWithWindowManager (10000));
    EXPECT_EQ (watcher.sizeLimitsOf (window).first, size) << "smallest size";
    EXPECT_EQ (watcher.sizeLimitsOf (window).second, size) << "largest size";

    // What the window manager made of them: minimise and close, neither maximise nor resize.
    const auto actions = watcher.allowedActionsOf (window);
    EXPECT_TRUE (actions.contains ("_NET_WM_ACTION_MINIMIZE")) << actions.joinIntoString (" ");
    EXPECT_TRUE (actions.contains ("_NET_WM_ACTION_CLOSE")) << actions.joinIntoString (" ");

    for (const auto* refused :
         {"_NET_WM_ACTION_MAXIMIZE_HORZ", "_NET_WM_ACTION_MAXIMIZE_VERT", "_NET_WM_ACTION_RESIZE"})
        EXPECT_FALSE (actions.contains (refused)) << refused;
    EXPECT_TRUE (watcher.closeThroughCloseButton (window, tool));
}

// Tab and Return start the update; while it uploads, a click on the main window's title bar
// (which raises it under every window manager) leaves the progress window above it.
TEST_F (WindowEndToEnd, AnUpdateStartedFromTheKeyboardKeepsItsProgressWindowAboveTheMainWindow)
{
    ASSERT_TRUE (uploadGate.deleteFile()); // the transfer's first part waits until it is back

    const auto confirmation = pressUpdateFromTheKeyboard();
    ASSERT_NE (confirmation, 0u);
    expectOwnedByTheMainWindow (confirmation, "the confirmation");
    ASSERT_TRUE (watcher.answerWithReturn (confirmation));

    ASSERT_TRUE (waitForCall ("UploadHEXStart(1, 0) -> 0", 30000)) << log.loadFileAsString();
    const auto progress = watcher.waitForWindowTitledFrom ("Step (2/2)", 30000);
    ASSERT_NE (progress, 0u) << "no progress window";
    expectOwnedByTheMainWindow (progress, "the progress window");

    const auto restacksBefore = watcher.restackCount();
    watcher.clickTitleBar (window);
    ASSERT_TRUE (watcher.waitFor ([&] { return watcher.restackCount() > restacksBefore; }, 10000))
        << "the window manager did not take the click";

    const auto stacking = watcher.stackingOrder();
    ASSERT_GE (stacking.indexOf (window), 0);
    EXPECT_GT (stacking.indexOf (progress), stacking.indexOf (window)) << "the progress window went under";

    ASSERT_TRUE (uploadGate.create());
    ASSERT_TRUE (waitForText (tool, log, "Update finished !", 60000)) << log.loadFileAsString();
    const auto finishedBox = watcher.waitForOtherWindow (toolName, window, 30000);
    ASSERT_NE (finishedBox, 0u) << "no closing box";
    ASSERT_TRUE (watcher.answerWithReturn (finishedBox));
    EXPECT_TRUE (watcher.closeThroughCloseButton (window, tool));
}

// The menu from the keyboard: F10, the arrow keys and Return search for the devices behind a
// progress window; afterwards the keys still reach the panel, so Ctrl+L shows the console.
TEST_F (WindowEndToEnd, AfterASearchFromTheKeyboardMenuCtrlLStillShowsTheConsole)
{
    const auto consoleShown = [] (juce::uint32 rgb) { return rgb == 0x2a2a2a; };
    const int consoleX = 300, consoleY = menuBarHeight + 390;

    // Once the window is painted and placed for good: its first paint places the native window
    // once more, and the window manager's answer to that would close a menu opened before it.
    ASSERT_TRUE (watcher.waitForPixel (window, 80 + 8, menuBarHeight + 266 + 8, isGrey, 10000)) << "never painted";
    ASSERT_TRUE (watcher.syncWithWindowManager (10000));
    ASSERT_FALSE (consoleShown (watcher.pixelAt (window, consoleX, consoleY)));

    watcher.pressKey (XK_F10);
    const auto menu = watcher.waitForOtherWindow ("menu", window, 10000);
    ASSERT_NE (menu, 0u) << "F10 opened no menu; the log:\n" << log.loadFileAsString();

    for (int item = 0; item < 4; ++item)
        watcher.pressKey (XK_Down);

    watcher.pressKey (XK_Return);
    ASSERT_TRUE (waitForText (tool, log, "Searching for devices", 10000)) << log.loadFileAsString();
    ASSERT_TRUE (watcher.waitFor (
        [&]
        {
            return log.loadFileAsString()
                .fromLastOccurrenceOf ("Searching for devices", false, false)
                .contains ("numDevices found on COM port: 2");
        },
        30000));
    ASSERT_TRUE (watcher.waitUntilUncovered (window, consoleX, consoleY, 30000)) << "the progress window stayed";
    ASSERT_TRUE (watcher.waitForFocus (window, 10000));

    watcher.setKey (XK_Control_L, true);
    watcher.pressKey (XK_l);
    watcher.setKey (XK_Control_L, false);
    EXPECT_TRUE (watcher.waitForPixel (window, consoleX, consoleY, consoleShown, 10000)) << "Ctrl+L did nothing";
    EXPECT_TRUE (watcher.closeThroughCloseButton (window, tool));
}

/** The tool in a folder of its own, with a controller file in the firmware folder beside it,
    where the file dialog of the manual update opens. */
class ManualUpdateEndToEnd : public WindowEndToEnd
{
protected:
    juce::File toolExecutable() override
    {
        const auto built = juce::File (ZELVO_OUTPUT_DIR);
        const auto folder = home.folder.getChildFile ("tool");
        const auto copy = folder.getChildFile (toolName);
        const auto library = built.getChildFile ("libZelvoInterface.so");

        if (!folder.getChildFile ("firmware").createDirectory() || !built.getChildFile (toolName).copyFileTo (copy) ||
            !copy.setExecutePermission (true) || !library.copyFileTo (folder.getChildFile (library.getFileName())) ||
            !folder.getChildFile ("firmware/deck3.9.zd2").replaceWithText ("ZELVO_FW_VERSION=3.9"))
            return {};

        return copy;
    }
};

// Ctrl and a click on Update: the file, then one confirmation that names the device by its
// serial number; Cancel sends nothing.
TEST_F (ManualUpdateEndToEnd, TheConfirmationNamesTheSerialNumberAndCancelUploadsNothing)
{
    watcher.setKey (XK_Control_L, true);
    clickUpdate();
    watcher.setKey (XK_Control_L, false);

    const auto dialog = watcher.waitForOtherWindow ("Select firmware file", window, 30000);
    ASSERT_NE (dialog, 0u) << "no file dialog; the log:\n" << log.loadFileAsString();
    expectOwnedByTheMainWindow (dialog, "the file dialog");
    ASSERT_TRUE (watcher.waitForFocus (dialog, 10000));
    type ("deck3.9.zd2");
    watcher.pressKey (XK_Return);

    const auto confirmation = watcher.waitForOtherWindow (toolName, window, 30000);
    ASSERT_NE (confirmation, 0u) << "no confirmation; " << watcher.describeFocus() << ", the file dialog is 0x"
                                 << juce::String::toHexString ((juce::int64) dialog) << "; the log:\n"
                                 << log.loadFileAsString();
    expectOwnedByTheMainWindow (confirmation, "the confirmation");
    EXPECT_TRUE (log.loadFileAsString().contains (
        "Asking to upload deck3.9.zd2 (v3.9) to position 0, Zelvo Deck, serial 1001, Main Application now v3.9"))
        << log.loadFileAsString();

    ASSERT_TRUE (watcher.waitForFocus (confirmation, 10000));
    watcher.pressKey (XK_Escape);
    ASSERT_TRUE (waitForText (tool, log, "Manual upload cancelled", 10000)) << log.loadFileAsString();

    for (const auto& call : calls())
        EXPECT_FALSE (call.startsWith ("Upload")) << call;

    EXPECT_TRUE (watcher.closeThroughCloseButton (window, tool));
}
} // namespace zelvo

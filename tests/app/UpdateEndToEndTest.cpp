#include "tests/TemporaryHome.h"

#include <gtest/gtest.h>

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
    void SetUp() override
    {
        WindowManagedTest::SetUp();

        if (IsSkipped() || HasFatalFailure())
            return;

        const auto executable = juce::File (ZELVO_OUTPUT_DIR).getChildFile (toolName);
        ASSERT_TRUE (executable.existsAsFile()) << executable.getFullPathName();

        const auto scenario = home.folder.getChildFile ("scenario.json");
        ASSERT_TRUE (scenario.replaceWithText (speakerBehind));
        ASSERT_TRUE (uploadGate.create()); // open unless a test closes it
        ASSERT_TRUE (startToolOn (tool, executable, scenario));

        window = watcher.waitForShownWindow (toolName, {600, 400 + menuBarHeight}, 60000);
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
    }

    /** Clicks the Update button at the middle of its bounds below the menu bar, once no other
        window lies over that point (a click goes to whatever window is on top there). */
    void clickUpdate()
    {
        const int x = 80 + 92, y = menuBarHeight + 266 + 40;
        ASSERT_TRUE (watcher.waitUntilUncovered (window, x, y, 30000)) << "the Update button stayed covered";
        watcher.click (window, x, y);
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

// A close request while the upload runs behind its progress window is ignored: the upload and
// its read-back complete, and the close button works again once the update has ended.
TEST_F (WindowEndToEnd, TheCloseButtonDuringAnUploadLeavesTheToolRunningUntilTheUpdateHasEnded)
{
    ASSERT_TRUE (uploadGate.deleteFile()); // the transfer's first part waits until it is back
    clickUpdate();
    const auto confirmation = watcher.waitForOtherWindow (toolName, window, 30000);
    ASSERT_NE (confirmation, 0u) << "no confirmation box; the log:\n" << log.loadFileAsString();
    ASSERT_TRUE (watcher.answerWithReturn (confirmation));

    // The upload has begun, and its first part is held until the gate opens again.
    ASSERT_TRUE (waitForCall ("UploadHEXStart(1, 0) -> 0", 30000)) << log.loadFileAsString();
    watcher.pressCloseButton (window);
    ASSERT_TRUE (waitForText (tool, log, "Close request ignored while an update or report runs", 10000))
        << log.loadFileAsString();
    ASSERT_FALSE (calls().contains ("UploadHEXEnd(0) -> 0")) << "the close request came only after the upload";
    ASSERT_TRUE (uploadGate.create());

    ASSERT_TRUE (waitForText (tool, log, "Update finished !", 120000)) << log.loadFileAsString();
    const auto finishedBox = watcher.waitForOtherWindow (toolName, window, 30000);
    ASSERT_NE (finishedBox, 0u) << "no closing box";
    ASSERT_TRUE (watcher.answerWithReturn (finishedBox));

    EXPECT_TRUE (watcher.closeThroughCloseButton (window, tool)) << "the close button works after the update";
    EXPECT_EQ (tool.getExitCode(), 0u);

    const auto callLines = calls();
    const auto end = callLines.indexOf ("UploadHEXEnd(0) -> 0");
    ASSERT_GE (end, 0) << "the upload was completed";
    EXPECT_GE (callLines.indexOf ("GetDeviceProperties(1, 2, 0) -> 0", false, end), 0) << "and read back";
    EXPECT_TRUE (callLines[callLines.size() - 1].startsWith ("DeleteHandle"));
    EXPECT_TRUE (loggedLines (log).contains ("Zelvo Sola 1 updated from v4.8 to v4.9"));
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
} // namespace zelvo

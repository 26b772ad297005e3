#include "TemporaryHome.h"

#include <gtest/gtest.h>

// The X11 headers define macros that clash with the test framework: they come last.
#include "DisplayWatcher.h"

namespace
{
const juce::String toolName = "Zelvo Update Tool";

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

/** Presses Return over a box until it closes. Under load the framework can leave an input
    event unread until the next one arrives; a user would press again, and so does the test. */
bool answerWithReturn (DisplayWatcher& watcher, Window box)
{
    for (int press = 0; press < 10; ++press)
    {
        watcher.movePointer (box, 20, 20);
        watcher.pressKey (XK_Return);

        if (watcher.waitUntilGone (box, 3000))
            return true;
    }

    return false;
}
} // namespace

// The real tool with its real waits (about 15 s: the PIC transfer's 4 s and the 10 s reboot).
TEST (EndToEnd, AClickOnUpdateConfirmedUpdatesTheLoudspeakerAndEndsWithTheFinishedBox)
{
    if (std::getenv ("DISPLAY") == nullptr)
        GTEST_SKIP() << "needs an X display (run under xvfb-run)";

    const auto executable = juce::File (ZELVO_OUTPUT_DIR).getChildFile (toolName);
    ASSERT_TRUE (executable.existsAsFile()) << executable.getFullPathName();

    const TemporaryHome home;
    const auto scenario = home.folder.getChildFile ("scenario.json");
    ASSERT_TRUE (scenario.replaceWithText (R"({
        "ports": ["COM3"], "chainPort": "COM3", "callLog": "calls.log", "speakersPowered": true,
        "devices": [
            { "deviceId": 5, "platformVersion": "1.0", "appVersion": "3.9", "serialNumber": 1001 },
            { "deviceId": 3, "appVersion": "4.8", "picBootloaderVersion": "1.1", "dspAppVersion": "5.2",
              "dspBootloaderVersion": "1.2", "serialNumber": 2001 }
        ]
    })"));

    DisplayWatcher watcher;
    ASSERT_TRUE (watcher.isOpen());

    juce::ChildProcess tool;
    ASSERT_TRUE (startToolOn (tool, executable, scenario));

    const int menuBarHeight = juce::LookAndFeel_V4().getDefaultMenuBarHeight();
    const auto window = watcher.waitForShownWindow (toolName, {600, 400 + menuBarHeight}, 60000);
    ASSERT_NE (window, 0u);

    const auto log = home.toolFolder().getChildFile ("ZelvoAudio-log.txt");
    ASSERT_TRUE (waitForText (tool, log, "numDevices found on COM port: 2", 30000));

    // The Update button, at the middle of its bounds below the menu bar; clicked again if the
    // click was left unread (a second click cannot reach the window behind a modal box).
    Window confirmation = 0;

    for (int attempt = 0; attempt < 6 && confirmation == 0; ++attempt)
    {
        watcher.click (window, 80 + 92, menuBarHeight + 266 + 40);
        confirmation = watcher.waitForOtherWindow (toolName, window, 5000);
    }

    ASSERT_NE (confirmation, 0u) << "no confirmation box";
    ASSERT_TRUE (log.loadFileAsString().contains ("Update - auto"));
    ASSERT_TRUE (answerWithReturn (watcher, confirmation)) << "the confirmation box did not take Return";

    ASSERT_TRUE (waitForText (tool, log, "Update finished !", 120000)) << log.loadFileAsString();

    const auto finishedBox = watcher.waitForOtherWindow (toolName, window, 30000);
    ASSERT_NE (finishedBox, 0u) << "no closing box";
    ASSERT_TRUE (answerWithReturn (watcher, finishedBox)) << "the closing box did not take Return";

    EXPECT_TRUE (watcher.closeThroughCloseButton (window, tool));

    const auto lines = loggedLines (log);
    EXPECT_TRUE (lines.contains ("Device 1 Hex Upload Starting"));
    EXPECT_TRUE (lines.contains ("Uploading Hex file to device 1 Finished"));
    EXPECT_TRUE (lines.contains ("Zelvo Sola 1 New readout for PIC app v4.9"));
    EXPECT_TRUE (lines.contains ("Zelvo Sola 1 updated from v4.8 to v4.9"));
    EXPECT_TRUE (lines.contains ("Update finished !"));
    EXPECT_FALSE (lines.contains ("Update FAILED !"));

    juce::StringArray calls;
    calls.addLines (home.folder.getChildFile ("calls.log").loadFileAsString());
    const auto start = calls.indexOf ("UploadHEXStart(1, 0) -> 0");
    const auto end = calls.indexOf ("UploadHEXEnd(0) -> 0");
    ASSERT_GE (start, 0);
    ASSERT_GT (end, start);
    EXPECT_TRUE (calls[start + 1].startsWith ("UploadHEXPart(8, 0) -> 0"));
    EXPECT_GE (calls.indexOf ("GetDeviceProperties(1, 2, 0) -> 0", false, end), 0) << "read back after the upload";
}

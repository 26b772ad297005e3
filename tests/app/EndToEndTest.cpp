#include "TemporaryHome.h"

#include "app/shared/Settings.h"
#include "app/shared/StartupLines.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

// The X11 headers define macros that clash with the test framework: they come last.
#include "DisplayWatcher.h"

namespace zelvo
{
namespace
{
const juce::String toolName = "Zelvo Update Tool";

} // namespace

TEST (EndToEnd, StartsFindsTheChainClosesByTheCloseButtonAndLeavesLogAndSetting)
{
    if (std::getenv ("DISPLAY") == nullptr)
        GTEST_SKIP() << "needs an X display (run under xvfb-run)";

    const auto executable = juce::File (ZELVO_OUTPUT_DIR).getChildFile (toolName);
    ASSERT_TRUE (executable.existsAsFile()) << executable.getFullPathName();

    const TemporaryHome home;
    const auto scenario = home.folder.getChildFile ("scenario.json");
    ASSERT_TRUE (scenario.replaceWithText (R"({
        "ports": ["COM1", "COM3", "COM4"],
        "chainPort": "COM4",
        "callLog": "calls.log",
        "devices": [
            { "deviceId": 5, "platformVersion": "1.0", "appVersion": "3.8", "serialNumber": 1001 },
            { "deviceId": 3, "appVersion": "4.8", "dspAppVersion": "5.1", "serialNumber": 2001 }
        ]
    })"));

    // A hand-edited settings file with a bare '&': kept aside and named, never written over.
    const auto broken = R"(<PROPERTIES><VALUE name="REPORT_ENDPOINT" val="https://h.example/?a=1&b=2"/></PROPERTIES>)";
    ASSERT_TRUE (home.toolFolder().createDirectory());
    ASSERT_TRUE (settingsFile().replaceWithText (broken));

    DisplayWatcher watcher;
    ASSERT_TRUE (watcher.isOpen());
    const WindowManagerRun windowManager (watcher);
    ASSERT_TRUE (windowManager.isRunning()) << "no window manager (openbox) on the display";

    juce::ChildProcess tool;
    ASSERT_TRUE (startToolOn (tool, executable, scenario));

    const juce::Rectangle<int> panelWithMenu (600, 400 + juce::LookAndFeel_V4().getDefaultMenuBarHeight());
    const auto window = watcher.waitForShownWindow (toolName, panelWithMenu, 60000);
    ASSERT_NE (window, 0u) << "no window titled " << toolName << " of the panel's size with its menu bar";

    const auto ended = watcher.closeThroughCloseButton (window, tool);

    const auto log = home.toolFolder().getChildFile ("ZelvoAudio-log.txt");
    ASSERT_TRUE (ended) << "the tool did not end after its close button; its log:\n" << log.loadFileAsString();
    EXPECT_EQ (tool.getExitCode(), 0u);

    auto expected = startupLines();
    expected.addArray ({"Trying Port: ", "No Zelvo Devices found on ", "Trying Port: COM1",
                        "No Zelvo Devices found on COM1", "Trying Port: COM3", "No Zelvo Devices found on COM3",
                        "Trying Port: COM4", "numDevices found on COM port: 2", "Selected COM port: COM4",
                        "Running on the simulated chain",
                        "Settings file could not be read, kept as Zelvo Update Tool.settings.unreadable",
                        "~UserInterface"});
    EXPECT_EQ (loggedLines (log).joinIntoString ("\n"), expected.joinIntoString ("\n"));
    EXPECT_EQ (unreadableSettingsFile().loadFileAsString(), broken);

    EXPECT_TRUE (home.toolFolder().getChildFile ("Zelvo Update Tool.settings").existsAsFile());
    EXPECT_EQ (readSetting ("COM_PORT"), "COM4");

    juce::StringArray calls;
    calls.addLines (home.folder.getChildFile ("calls.log").loadFileAsString());
    calls.removeEmptyStrings();
    ASSERT_FALSE (calls.isEmpty());
    EXPECT_TRUE (calls[calls.size() - 1].startsWith ("DeleteHandle")) << "the handle is released at the end";
}
} // namespace zelvo

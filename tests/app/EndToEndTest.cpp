/*
 * Runs the built tool as a child process on a simulated device chain under a window manager on the
 * X display, then checks what it leaves behind: its log lines, its settings file, the library's
 * call log and its standard error. Each test skips without DISPLAY and writes a scenario file into
 * a temporary home. It then starts the tool with variables for it alone, waits for its main window
 * at the panel's size with its menu bar, presses the window's close button and waits for the
 * process to end. startShowAndClose holds these shared steps for two of the tests.
 */
#include "tests/TemporaryHome.h"
#include "ui/PanelLayout.h"

#include "host/Settings.h"
#include "host/StartupLines.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

// The X11 headers define macros that clash with the test framework: they come last.
#include "DisplayWatcher.h"

namespace zelvo
{
namespace
{
// The same name is the title the main window is looked for by and the executable's file name in
// the output folder.
const juce::String toolName = "Zelvo Update Tool";

/** Starts the tool on the scenario under a window manager, waits for its main window and
    presses the window's close button, as a user would; ended says whether the tool ended. */
void startShowAndClose (const juce::File& executable, const juce::File& scenario, juce::ChildProcess& tool, bool& ended)
{
    // The watcher and the window manager live only inside this helper; an openbox started here is
    // stopped on return, after the tool has ended or been killed.
    DisplayWatcher watcher;
    ASSERT_TRUE (watcher.isOpen());
    const WindowManagerRun windowManager (watcher);
    ASSERT_TRUE (windowManager.isRunning()) << "no window manager (openbox) on the display";

    ASSERT_TRUE (startToolOn (tool, executable, scenario));

    // waitForShownWindow gives 0 unless both the title and this size match, so a window still
    // being laid out keeps the wait going for up to 60 s.
    const auto panelWithMenu = PanelLayout::windowSize (juce::LookAndFeel_V4().getDefaultMenuBarHeight());
    const auto window = watcher.waitForShownWindow (toolName, panelWithMenu, 60000);
    // The message tells a tool that ended from one still starting, and notes a window manager that
    // has gone.
    ASSERT_NE (window, 0u) << "no window titled " << toolName << " of the panel's size with its menu bar; the tool "
                           << (tool.isRunning() ? "runs" : "has ended")
                           << (watcher.hasWindowManager() ? "" : "; no window manager");

    // closeThroughCloseButton kills the tool after 30 s, so ended is false only for a killed tool;
    // the caller checks it, where the log can be printed.
    ended = watcher.closeThroughCloseButton (window, tool);
    // Any text in this file names a library call that began while another one ran.
    EXPECT_EQ (overlappingCallsOf (scenario).loadFileAsString(), "") << "the library was called from two threads";
}
} // namespace

TEST (EndToEnd, StartsFindsTheChainClosesByTheCloseButtonAndLeavesLogAndSetting)
{
    if (std::getenv ("DISPLAY") == nullptr)
        GTEST_SKIP() << "needs an X display (run under xvfb-run)";

    // ZELVO_OUTPUT_DIR is given by the build and names the folder that holds the built tool.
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
    // The folder is made first so the broken settings file is in place before the tool starts.
    ASSERT_TRUE (home.toolFolder().createDirectory());
    ASSERT_TRUE (settingsFile().replaceWithText (broken));

    juce::ChildProcess tool;
    bool ended = false;
    // A failed assertion inside the helper returns only from the helper; this ends the test as
    // well.
    ASSERT_NO_FATAL_FAILURE (startShowAndClose (executable, scenario, tool, ended));

    const auto log = home.toolFolder().getChildFile ("ZelvoAudio-log.txt");
    ASSERT_TRUE (ended) << "the tool did not end after its close button; its log:\n" << log.loadFileAsString();
    EXPECT_EQ (tool.getExitCode(), 0u);

    // Compared as one joined text, so order and count matter: an empty port is tried first, then
    // the scenario's three ports, with COM4 finding the scenario's two devices.
    auto expected = startupLines();
    expected.addArray (
        {"Trying Port: ", "No Zelvo Devices found on ", "Trying Port: COM1", "No Zelvo Devices found on COM1",
         "Trying Port: COM3", "No Zelvo Devices found on COM3", "Trying Port: COM4", "numDevices found on COM port: 2",
         "Selected COM port: COM4", "Running on the simulated chain",
         "Settings file could not be read, kept as Zelvo Update Tool.settings.unreadable", "~UserInterface"});
    EXPECT_EQ (loggedLines (log).joinIntoString ("\n"), expected.joinIntoString ("\n"));
    // The kept copy must hold the hand-edited text unchanged.
    EXPECT_EQ (unreadableSettingsFile().loadFileAsString(), broken);

    EXPECT_TRUE (home.toolFolder().getChildFile ("Zelvo Update Tool.settings").existsAsFile());
    EXPECT_EQ (readSetting ("COM_PORT"), "COM4");

    juce::StringArray calls;
    calls.addLines (home.folder.getChildFile ("calls.log").loadFileAsString());
    calls.removeEmptyStrings();
    ASSERT_FALSE (calls.isEmpty());
    // The simulated library's call log ends with the handle being released.
    EXPECT_TRUE (calls[calls.size() - 1].startsWith ("DeleteHandle")) << "the handle is released at the end";
}

TEST (EndToEnd, AnUnwritableLogIsNamedOnStandardErrorAndTheWindowStartsAllTheSame)
{
    if (std::getenv ("DISPLAY") == nullptr)
        GTEST_SKIP() << "needs an X display (run under xvfb-run)";

    const TemporaryHome home;
    const auto scenario = home.folder.getChildFile ("scenario.json");
    ASSERT_TRUE (scenario.replaceWithText (R"({ "ports": ["COM3"], "chainPort": "COM3",
        "devices": [ { "deviceId": 5, "platformVersion": "1.0", "appVersion": "3.9" } ] })"));

    // A file stands where the tool's folder would be made.
    ASSERT_TRUE (home.toolFolder().getParentDirectory().getParentDirectory().createDirectory());
    // The tool folder's parent is now a file, so making the tool folder fails with "Not a
    // directory".
    ASSERT_TRUE (home.toolFolder().getParentDirectory().replaceWithText ("in the way"));
    const auto line = "The log file " + home.toolFolder().getChildFile ("ZelvoAudio-log.txt").getFullPathName() +
                      " cannot be written (Not a directory); the tool goes on without it";

    DisplayWatcher watcher;
    ASSERT_TRUE (watcher.isOpen());
    const WindowManagerRun windowManager (watcher);
    ASSERT_TRUE (windowManager.isRunning()) << "no window manager (openbox) on the display";

    juce::ChildProcess tool;
    // Started directly rather than through startToolOn, because wantStdErr is needed to read the
    // tool's standard error.
    ASSERT_TRUE (
        tool.start (juce::StringArray{"/usr/bin/env", "ZELVO_SIM_SCENARIO=" + scenario.getFullPathName(),
                                      "ZELVO_SIM_OVERLAP_LOG=" + overlappingCallsOf (scenario).getFullPathName(),
                                      "ZELVO_VIRTUAL_CLOCK=1",
                                      juce::File (ZELVO_OUTPUT_DIR).getChildFile (toolName).getFullPathName()},
                    juce::ChildProcess::wantStdErr));

    const auto panelWithMenu = PanelLayout::windowSize (juce::LookAndFeel_V4().getDefaultMenuBarHeight());
    const auto window = watcher.waitForShownWindow (toolName, panelWithMenu, 60000);
    ASSERT_NE (window, 0u) << "no main window; the tool " << (tool.isRunning() ? "runs" : "has ended");

    const auto ended = watcher.closeThroughCloseButton (window, tool);
    // Read after the process has ended or been killed, so all of its standard error is there.
    const auto standardError = tool.readAllProcessOutput();
    EXPECT_TRUE (ended);
    EXPECT_EQ (tool.getExitCode(), 0u);
    EXPECT_TRUE (standardError.contains (line + "\n")) << standardError;
    // Together with the check above, equal first and last positions mean the line appears exactly
    // once.
    EXPECT_EQ (standardError.indexOf (line), standardError.lastIndexOf (line)) << standardError;
    EXPECT_EQ (overlappingCallsOf (scenario).loadFileAsString(), "") << "the library was called from two threads";
}

// The window takes its clock from the command line's guard: beside a library that is not the
// simulated one it refuses the virtual clock, says why, and starts on the real one.
TEST (EndToEnd, TheVirtualClockIsRefusedBesideALibraryThatIsNotTheSimulatedOne)
{
    if (std::getenv ("DISPLAY") == nullptr)
        GTEST_SKIP() << "needs an X display (run under xvfb-run)";

    const TemporaryHome home;
    const auto folder = home.folder.getChildFile ("real");
    const auto executable = folder.getChildFile (toolName);
    ASSERT_TRUE (folder.createDirectory());
    // The copied tool runs from a folder of its own, beside the copied library, instead of from
    // the output folder.
    ASSERT_TRUE (juce::File (ZELVO_OUTPUT_DIR).getChildFile (toolName).copyFileTo (executable));
    ASSERT_TRUE (executable.setExecutePermission (true));
    ASSERT_TRUE (juce::File (ZELVO_UNMARKED_LIBRARY).copyFileTo (folder.getChildFile ("libZelvoInterface.so")));
    const auto scenario = home.folder.getChildFile ("scenario.json");
    ASSERT_TRUE (scenario.replaceWithText (R"({ "ports": ["COM3"], "chainPort": "COM3",
        "devices": [ { "deviceId": 5, "platformVersion": "1.0", "appVersion": "3.8" } ] })"));

    juce::ChildProcess tool;
    bool ended = false;
    ASSERT_NO_FATAL_FAILURE (startShowAndClose (executable, scenario, tool, ended));

    const auto lines = loggedLines (home.toolFolder().getChildFile ("ZelvoAudio-log.txt"));
    EXPECT_TRUE (ended);
    EXPECT_TRUE (lines.contains ("ZELVO_VIRTUAL_CLOCK is for tests on the simulated chain only; refused on a real "
                                 "device library, where skipping the waits could interrupt a device while it "
                                 "writes its firmware"))
        << lines.joinIntoString ("\n");
    // Despite the refusal, the scenario's single device is still found on the chain.
    EXPECT_TRUE (lines.contains ("numDevices found on COM port: 1")) << "and runs on the chain";
}
} // namespace zelvo

/*
 * Runs the built tool as a child process with no usable display and checks three things: it exits
 * with code 2, it prints the no-display line on standard error, and it makes no device call. A
 * temporary home holds a simulated scenario whose call log would record any device call. Each case
 * builds its environment through env, so the tool sees DISPLAY either unset or naming a display
 * that no server serves. The unset case is skipped wherever an X server socket for :0 exists.
 */
#include "tests/TemporaryHome.h"

#include "app/DisplayCheck.h"

#include <gtest/gtest.h>

#include <iostream>

namespace zelvo
{
TEST (NoDisplayStart, SaysSoOnStandardErrorAndEndsWithTwoBeforeAnyDeviceCall)
{
    // The executable is looked up by name in the directory given by ZELVO_OUTPUT_DIR; the
    // assertion prints the full path when it is absent.
    const auto executable = juce::File (ZELVO_OUTPUT_DIR).getChildFile ("Zelvo Update Tool");
    ASSERT_TRUE (executable.existsAsFile()) << executable.getFullPathName();

    const TemporaryHome home;
    const auto scenario = home.folder.getChildFile ("scenario.json");
    const auto calls = home.folder.getChildFile ("calls.log");
    // The call log is named relative to the scenario, and the test checks calls.log in the same
    // folder, so any device call would leave a non-empty file there.
    ASSERT_TRUE (scenario.replaceWithText (R"({ "ports": ["COM3"], "chainPort": "COM3", "callLog": "calls.log",
        "devices": [ { "deviceId": 5, "platformVersion": "1.0", "appVersion": "3.8" } ] })"));

    const struct
    {
        const char* name;
        const char* display; // nullptr: not set
    } cases[] = {
        {"DISPLAY not set", nullptr},
        {"DISPLAY names a display nobody serves", ":4711"},
    };

    for (const auto& c : cases)
    {
        // Without DISPLAY the framework tries :0, as X programs do; a server there is a display.
        if (c.display == nullptr && juce::File ("/tmp/.X11-unix/X0").exists())
        {
            std::cout << "[   NOTE   ] " << c.name << " left out: an X server listens on :0 here\n";
            continue;
        }

        // env -u DISPLAY drops any inherited DISPLAY first, so the first case sees none and the
        // second sees only its own value.
        juce::StringArray command{"/usr/bin/env", "-u", "DISPLAY"};

        if (c.display != nullptr)
            command.add (juce::String ("DISPLAY=") + c.display);

        command.addArray ({"ZELVO_SIM_SCENARIO=" + scenario.getFullPathName(), "ZELVO_VIRTUAL_CLOCK=1",
                           executable.getFullPathName()});

        juce::ChildProcess tool;
        ASSERT_TRUE (tool.start (command, juce::ChildProcess::wantStdErr)) << c.name;
        // Standard error is read to its end before waiting, and the wait is capped at 60000 ms.
        const auto standardError = tool.readAllProcessOutput();
        ASSERT_TRUE (tool.waitForProcessToFinish (60000)) << c.name;

        EXPECT_EQ (tool.getExitCode(), 2u) << c.name << "\n" << standardError;
        EXPECT_TRUE (standardError.contains (juce::String (noDisplayLine) + "\n")) << c.name << "\n" << standardError;
        // Passes when the log was never created or is empty.
        EXPECT_TRUE (!calls.exists() || calls.getSize() == 0) << c.name << ": the device library was called\n"
                                                              << calls.loadFileAsString();
    }
}
} // namespace zelvo

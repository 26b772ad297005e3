// The upload windows' watch on the device: the time elapsed, and a line once the device has not
// answered for 10 s, read on the clock the upload waits on.
#include "core/Console.h"
#include "core/ProgressWatch.h"
#include "core/SettingsStore.h"
#include "transfer/HexUploadJob.h"
#include "transfer/LdrUploadJob.h"
#include "transfer/RebootWaitJob.h"
#include "ui/ProgressWindows.h"
#include "ui/UploadWatchText.h"

#include "sim/core/SimulatedChain.h"
#include "tests/IgnoreXErrors.h"
#include "tests/ScriptedPrompts.h"

#include <gtest/gtest.h>

#include <functional>

namespace zelvo
{
namespace
{
TEST (ProgressWatch, SaysNothingBeforeTenSecondsWithoutAStepAndCountsFromTheLastStep)
{
    VirtualClock clock;
    clock.waitMs (500);
    ProgressWatch watch (clock);

    clock.waitMs (ProgressWatch::noAnswerAfterMs - 1);
    EXPECT_EQ (watch.secondsWithoutAnswer(), std::nullopt);
    EXPECT_EQ (uploadWatchLines (watch, "Speaker 2"), "Time elapsed: 0:09");

    clock.waitMs (1);
    EXPECT_EQ (watch.secondsWithoutAnswer(), 10);
    EXPECT_EQ (uploadWatchLines (watch, "Speaker 2"), "Time elapsed: 0:10\nNo answer from Speaker 2 for 10 s");

    watch.stepMade();
    clock.waitMs (55000);
    EXPECT_EQ (uploadWatchLines (watch, "Zelvo Deck"), "Time elapsed: 1:05\nNo answer from Zelvo Deck for 55 s");

    watch.stepMade();
    EXPECT_EQ (watch.secondsWithoutAnswer(), std::nullopt);
    EXPECT_EQ (watch.elapsedSeconds(), 65);
}

/** Runs the message loop until the condition holds; false after timeoutMs of real time. */
bool dispatchUntil (const std::function<bool()>& condition, int timeoutMs = 10000)
{
    const auto deadline = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;

    while (!condition())
    {
        if (juce::Time::getMillisecondCounter() >= deadline)
            return false;

        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
    }

    return true;
}

/** The job's status line under the window's title, then the lines under its bar, as the window
    shows them. */
juce::String shownText (JobProgressWindow& window)
{
    auto* alert = window.getAlertWindow();
    auto text = alert->getDescription().fromFirstOccurrenceOf (alert->getName() + ". ", false, false);

    for (auto* child : alert->getChildren())
        if (auto* label = dynamic_cast<juce::Label*> (child);
            label != nullptr && label->isVisible() && label->getComponentID() == "uploadWatchLines")
            text << (text.isEmpty() ? "" : " | ") << label->getText();

    return text;
}

/** A controller and one loudspeaker on an in-process simulated chain, every call answered at
    once unless the scenario holds one. */
struct ChainOnTheVirtualClock
{
    explicit ChainOnTheVirtualClock (const juce::String& hold = {})
        : chain (Scenario::fromJson (R"({ "ports": ["COM3"], "chainPort": "COM3", "speakersPowered": true, )" + hold +
                                     R"( "devices": [ { "deviceId": 5, "appVersion": "3.9" },
                                                      { "deviceId": 3, "appVersion": "4.8" } ] })")
                     .scenario)
        , library (chain)
        , session (ToolSeams{library, clock, console, prompts, jobs, settings})
    {
        session.handle = library.getHandle();
        library.setSerialPortIndex (session.handle, 0);
    }

    SimulatedChain chain;
    SimulatedDeviceLibrary library;
    VirtualClock clock;
    CapturedConsole console;
    ScriptedPrompts prompts;
    ThreadJobRunner jobs;
    InMemorySettings settings;
    ChainSession session;
};

// Four bytes at 0, then the end of the file.
const char* const smallPicImage = ":0400000001020304F2\n:00000001FF\n";

class UploadWindow : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { ignoreXErrorsAsTheToolDoes(); }
};

TEST_F (UploadWindow, AHeldUploadSaysAfterTenSecondsOnTheClockThatTheDeviceDoesNotAnswer)
{
    const auto gate = juce::File::createTempFile ("upload-gate");
    ChainOnTheVirtualClock rig (R"("hold": { "call": "UploadHEXPart", "untilFile": ")" +
                                gate.getFullPathName().replace ("\\", "\\\\") + "\" },");
    const juce::MemoryBlock image (smallPicImage, std::strlen (smallPicImage));
    HexUploadJob job (rig.session, 1, image, FirmwareComponent::PicApp);
    HexProgressWindow window ("Step (2/2) \nZelvo Sola (1) updating PIC app to v4.9", job);

    window.launchThread();

    // Past the bootloader's 4 s start wait, the first part is held: the upload stands still.
    EXPECT_TRUE (dispatchUntil ([&] { return shownText (window) == "Sending the image | Time elapsed: 0:04"; }))
        << shownText (window);

    rig.clock.waitMs (9000);
    EXPECT_TRUE (dispatchUntil ([&] { return shownText (window).contains ("0:13"); })) << shownText (window);
    EXPECT_EQ (shownText (window), "Sending the image | Time elapsed: 0:13");

    rig.clock.waitMs (1000);
    EXPECT_TRUE (dispatchUntil (
        [&]
        { return shownText (window) == "Sending the image | Time elapsed: 0:14\nNo answer from Speaker 1 for 10 s"; }))
        << shownText (window);

    ASSERT_TRUE (gate.create());
    ASSERT_TRUE (dispatchUntil ([&] { return !window.getAlertWindow()->isCurrentlyModal(); }));
    EXPECT_EQ (job.outcome().status, UploadStatus::succeeded);
    gate.deleteFile();
}

TEST_F (UploadWindow, EveryUploadWindowShowsTheTimeElapsedAndNoOtherWindowDoes)
{
    ChainOnTheVirtualClock rig;
    const juce::MemoryBlock hexImage (smallPicImage, std::strlen (smallPicImage));
    juce::MemoryBlock ldrImage (128, true);
    HexUploadJob hex (rig.session, 1, hexImage, FirmwareComponent::PicApp);
    LdrUploadJob ldr (rig.session, 0, ldrImage, 0x10000);
    RebootWaitJob reboot (rig.clock, 10);

    {
        HexProgressWindow window ("HEX", hex);
        EXPECT_EQ (shownText (window), "Time elapsed: 0:00");
    }
    {
        LdrProgressWindow window ("LDR", ldr);
        EXPECT_EQ (shownText (window), "Time elapsed: 0:00");
    }
    {
        RebootProgressWindow window ("Reboot", reboot);
        EXPECT_EQ (shownText (window), "");
    }
}
} // namespace
} // namespace zelvo

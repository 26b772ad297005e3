#include "SimulatedSession.h"
#include "tests/FailureBox.h"
#include "update/UpdateRunner.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace zelvo
{
namespace
{
/** Asks the run to stop when a given line is printed: a signal at a known moment of the run. */
class StopOnLine final : public Console
{
public:
    StopOnLine (Console& consoleToUse, StopRequest& stopToUse, juce::String lineToStopOn)
        : console (consoleToUse)
        , stop (stopToUse)
        , trigger (std::move (lineToStopOn))
    {
    }

    void printToConsole (const juce::String& line) override
    {
        console.printToConsole (line);

        if (line == trigger)
            stop.request (130);
    }

private:
    Console& console;
    StopRequest& stop;
    const juce::String trigger;
};

/** The simulated session, its console asking for a stop at one line. */
struct StoppingSession
{
    StoppingSession (const juce::String& scenarioJson, const juce::String& stopLine)
        : sim (scenarioJson)
        , console (sim.console, stop, stopLine)
        , session (ToolSeams{sim.library, sim.clock, console, sim.prompts, sim.jobs, sim.settings})
    {
        session.handle = sim.session.handle;
        session.numDevices = sim.session.numDevices;
        session.detectDevices = [this] { sim.library.getNumDevices (session.handle, &session.numDevices); };
        session.stop = &stop;
    }

    juce::StringArray uploadCalls() const
    {
        juce::StringArray uploads;

        for (const auto& name : sim.chain.callNames())
            if (name.startsWith ("Upload") && !name.endsWith ("Part"))
                uploads.add (name);

        return uploads;
    }

    SimulatedSession sim;
    StopRequest stop;
    StopOnLine console;
    ChainSession session;
};

// A controller up to date, a loudspeaker behind in its PIC application and its DSP application.
const juce::String twoUploadsBehind = scenarioWith (
    R"([ { "deviceId": 5, "platformVersion": "1.0", "appVersion": "3.9" },
         { "deviceId": 3, "appVersion": "4.8", "picBootloaderVersion": "1.1", "dspAppVersion": "5.1",
           "dspBootloaderVersion": "1.2", "serialNumber": 2001 } ])");

const juce::String afterPic =
    "Update interrupted after Zelvo Sola (1) PIC app; nothing was started after it. Run the update again to finish "
    "the chain.";
const juce::String beforeAny = "Update interrupted before any upload; nothing was written to the devices. Run the "
                               "update again to finish the chain.";
} // namespace

TEST (StopRequestTest, TheRunStopsAtTheFirstPlaceNoUploadIsCutAndSaysAfterWhat)
{
    const struct
    {
        const char* stopLine;
        juce::StringArray uploads; // Start and End calls the chain saw
        const juce::String& interruptedLine;
        const char* picAfter;
        const char* dspAfter;
    } rows[] = {
        // Before any upload: nothing is written.
        {"----", {}, beforeAny, "4.8", "5.1"},
        // During the PIC upload: it ends whole and is read back, the DSP upload never starts.
        {"Device 1 Hex Upload Starting", {"UploadHEXStart", "UploadHEXEnd"}, afterPic, "4.9", "5.1"},
        // During the last upload: the run still ends interrupted, after what was done.
        {"Device 1 ZelvoAudio_UploadLDRStart",
         {"UploadHEXStart", "UploadHEXEnd", "UploadLDRStart", "UploadLDREnd"},
         "Update interrupted after Zelvo Sola (1) DSP Application; nothing was started after it. Run the update "
         "again to finish the chain.",
         "4.9",
         "5.2"},
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.stopLine);
        StoppingSession run (twoUploadsBehind, row.stopLine);
        UpdateResult texts;

        EXPECT_EQ (runUpdate (run.session, false, 0, texts), UpdateOutcome::failed);
        EXPECT_TRUE (texts.interrupted);
        EXPECT_EQ (run.uploadCalls(), row.uploads);
        EXPECT_EQ (run.sim.versionAt (1, DeviceProperty::AppVersion), row.picAfter);
        EXPECT_EQ (run.sim.versionAt (1, DeviceProperty::DspAppVersion), row.dspAfter);

        // The line is printed once, stands in the failed box, and no failure line blames an upload.
        const auto lines = run.sim.console.getLines();
        EXPECT_EQ (std::count (lines.begin(), lines.end(), row.interruptedLine), 1);
        EXPECT_EQ (texts.failureText(), row.interruptedLine + "\n");
        EXPECT_TRUE (run.sim.prompts.messages.back().text.startsWith ("Update FAILED !\n\n" + row.interruptedLine));
        const auto explanation = splitFailureBox (run.sim.prompts.messages.back().text).explanation;
        EXPECT_FALSE (explanation.contains ("Cause: ")) << explanation;
        EXPECT_TRUE (explanation.contains ("What to do: The update was stopped on request: click Update again"))
            << explanation;
    }
}

TEST (StopRequestTest, AFlashStoppedDuringItsUploadEndsItAndSaysSo)
{
    StoppingSession run (twoUploadsBehind, "Device 1 ZelvoAudio_UploadLDRStart");
    const auto folder = juce::File::createTempFile ("zelvo-stop");
    const auto file = folder.getChildFile ("dsp_5_2.dsp");
    ASSERT_TRUE (folder.createDirectory() && file.replaceWithText ("ZELVO_FW_VERSION=5.2"));
    run.sim.prompts.chosenFile = file.getFullPathName();
    UpdateResult texts;

    EXPECT_EQ (runUpdate (run.session, true, 1, texts), UpdateOutcome::failed);
    folder.deleteRecursively();

    EXPECT_TRUE (texts.interrupted);
    EXPECT_EQ (run.uploadCalls(), (juce::StringArray{"UploadLDRStart", "UploadLDREnd"}));
    EXPECT_EQ (run.sim.versionAt (1, DeviceProperty::DspAppVersion), "5.2");
    EXPECT_EQ (texts.failureText(), "Update interrupted after Zelvo Sola (1) DSP Application; nothing was started "
                                    "after it. Run the update again to finish the chain.\n");
}

TEST (StopRequestTest, WhoEndsTheRunDependsOnWhetherAnUploadRuns)
{
    // Nothing asked: the sequence goes on and the front end has nothing to do.
    {
        StopRequest stop;
        EXPECT_FALSE (stop.stopBetweenSteps());
        EXPECT_EQ (stop.claimEnd(), StopRequest::Moment::nothingRequested);
        EXPECT_TRUE (stop.beginUpload());
        EXPECT_FALSE (stop.endUpload ("Zelvo Deck (0) Main Application"));
        EXPECT_EQ (stop.lastFinishedUpload(), "Zelvo Deck (0) Main Application");
    }

    // Asked during an upload: the front end waits, the sequence ends the run after it.
    {
        StopRequest stop;
        ASSERT_TRUE (stop.beginUpload());
        stop.request (143);
        stop.request (130);
        EXPECT_EQ (stop.claimEnd(), StopRequest::Moment::uploadRunning);
        EXPECT_TRUE (stop.endUpload ("Zelvo Sola (1) PIC app"));
        EXPECT_EQ (stop.claimEnd(), StopRequest::Moment::sequenceEnds);
        EXPECT_EQ (stop.exitCode(), 143) << "the first request's code";
    }

    // Asked between uploads: the front end ends the run at once, once.
    {
        StopRequest stop;
        stop.request (129);
        EXPECT_EQ (stop.claimEnd(), StopRequest::Moment::endNow);
        EXPECT_EQ (stop.claimEnd(), StopRequest::Moment::alreadyEnding);
    }

    // Found by the sequence before the front end came to it: the sequence ends it, no upload starts.
    {
        StopRequest stop;
        stop.request (130);
        EXPECT_FALSE (stop.beginUpload());
        EXPECT_EQ (stop.claimEnd(), StopRequest::Moment::sequenceEnds);
    }
}

TEST (StopRequestTest, EachRunNamesOnlyItsOwnUploadAndARunThatHasEndedKeepsItsOutcome)
{
    StopRequest stop;
    ASSERT_TRUE (stop.beginUpload());
    EXPECT_FALSE (stop.endUpload ("Zelvo Sola (1) PIC app"));

    // The station's next chain: a stop before its first upload names none of the last chain's.
    stop.beginRun();
    EXPECT_EQ (stop.lastFinishedUpload(), "");
    EXPECT_TRUE (stop.interruptedLine().contains ("before any upload")) << stop.interruptedLine();

    // Its update returned: a stop now is only asked for, and the run's main thread ends.
    stop.endRun();
    stop.request (143);
    EXPECT_EQ (stop.claimEnd(), StopRequest::Moment::runEnded);
    EXPECT_TRUE (stop.resumeWaiting()) << "the station ends instead of waiting for the next chain";

    // Without a request the station waits again, and a stop then ends it at once.
    StopRequest waiting;
    waiting.endRun();
    EXPECT_FALSE (waiting.resumeWaiting());
    waiting.request (130);
    EXPECT_EQ (waiting.claimEnd(), StopRequest::Moment::endNow);
}
} // namespace zelvo

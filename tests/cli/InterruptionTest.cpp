/*
 * Interrupts zelvo-update while a simulated chain holds one library call until a file named
 * release appears. The interruptions are: closing the pipe the program writes to, SIGINT, SIGTERM
 * or SIGHUP during an upload, and SIGINT before any upload. The call log shows what reached the
 * devices. A state file carries the flashed versions into the next run, so a second update can be
 * checked to finish the chain. An interrupted run's exit code is 128 plus the signal number.
 */
#include "tests/cli/ZelvoUpdateProcess.h"

#include <gtest/gtest.h>

namespace zelvo
{
namespace
{
using namespace std::chrono_literals;

class InterruptionTest : public ZelvoUpdateProcessFixture
{
protected:
    /** A controller up to date and a loudspeaker behind in its PIC and its DSP application, with
        a state file (what one run flashes the next sees) and a call log; extra keys after. */
    void writeScenario (const juce::String& extraKeys = {})
    {
        // The extra keys go in just before the closing brace, so each must begin with a comma, as
        // holding's text does.
        scenario.replaceWithText (
            R"({ "ports": ["COM1", "COM3"], "chainPort": "COM3", "stateFile": "state.json", "callLog": "calls.log",
                 "devices": [ { "deviceId": 5, "platformVersion": "1.0", "appVersion": "3.9", "serialNumber": 1001 },
                              { "deviceId": 3, "appVersion": "4.8", "picBootloaderVersion": "1.1",
                                "dspAppVersion": "5.1", "dspBootloaderVersion": "1.2", "serialNumber": 2001 } ])" +
            extraKeys + " }");
    }

    /** Holds the nth call of a function until the file "release" exists. */
    static juce::String holding (const char* call, int nth = 1)
    {
        // The hold names the call, which of its calls to hold (1 for the first), and the file
        // whose appearance releases it.
        return R"(, "hold": { "call": ")" + juce::String (call) + R"(", "nth": )" + juce::String (nth) +
               R"(, "untilFile": "release" })";
    }

    // offset is a character count into the call log, taken from an earlier length() of the same
    // file.
    juce::String callsSince (int offset) const { return callLog.loadFileAsString().substring (offset); }

    const juce::File callLog = fileNamed ("calls.log");
    const juce::File output = fileNamed ("output.txt");
    const juce::File release = fileNamed ("release");
};

// The line expected once the second device's PIC upload has ended and nothing has started after
// it.
const juce::String interruptedAfterPic = "Update interrupted after Zelvo Sola (1) PIC app; nothing was started "
                                         "after it. Run the update again to finish the chain.";
} // namespace

TEST_F (InterruptionTest, AClosedOutputEndsNothingAndTheChainIsFinished)
{
    // The first upload waits until head has read its lines and the reading end is closed for good.
    writeScenario (holding ("UploadHEXStart"));
    const auto code = fileNamed ("code");
    // The program's exit status goes to the code file. The reader takes three lines, closes its
    // end with exec <&-, and only then creates release, so every write after the held upload meets
    // a closed pipe.
    ZelvoUpdateProcess pipeline ("{ \"$0\" update --yes < /dev/null; echo $? > '" + code.getFullPathName() +
                                     "'; } | { head -n 3 > /dev/null; exec <&-; touch '" + release.getFullPathName() +
                                     "'; }",
                                 variables());
    ASSERT_TRUE (pipeline.started());
    // Waiting for the whole pipeline also waits for the echo that writes the code file.
    ASSERT_TRUE (pipeline.waitForExit (60s).has_value());

    // The expected 0 shows the closed pipe neither killed the program nor stopped the chain's
    // update.
    EXPECT_EQ (code.loadFileAsString().trim(), "0") << "141 is the end by SIGPIPE";
    const auto log = logFile().loadFileAsString();
    EXPECT_TRUE (log.contains ("Zelvo Sola 1 updated from v5.1 to v5.2")) << "the lines still reach the log";
    EXPECT_TRUE (log.contains ("Update finished !"));
    // The state file brings the flashed versions into this status run, which must end with exit
    // code 0.
    EXPECT_EQ (runToEnd ("status", output), 0) << output.loadFileAsString();
}

TEST_F (InterruptionTest, ASignalDuringAnUploadLetsItEndWholeAndStartsNothingAfterIt)
{
    const struct
    {
        int signalNumber;
        // Each expected exit code is 128 plus the signal's number: 2, 15 and 1.
        int exitCode;
    } rows[] = {{SIGINT, 130}, {SIGTERM, 143}, {SIGHUP, 129}};

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.signalNumber);
        // The state file, call log and release file are removed, so each row starts from the chain
        // as writeScenario describes it.
        fileNamed ("state.json").deleteFile();
        callLog.deleteFile();
        release.deleteFile();
        writeScenario (holding ("UploadHEXPart"));

        const auto run = start ("update --yes", output);
        // The signal is only sent once the HEX upload has started and its first part is held.
        ASSERT_TRUE (waitUntilFileContains (callLog, "UploadHEXStart("));
        const auto callsAtSignal = callLog.loadFileAsString().length();
        run->sendSignal (row.signalNumber);
        // Release is created only after the program says it will finish the upload, so the signal
        // is handled while a part is still held.
        ASSERT_TRUE (waitUntilFileContains (output, "Finishing the upload in progress before stopping\n"))
            << output.loadFileAsString();
        ASSERT_TRUE (release.create());

        EXPECT_EQ (run->waitForExit (60s), row.exitCode);
        const auto after = callsSince (callsAtSignal);
        EXPECT_TRUE (after.contains ("UploadHEXEnd(0) -> 0\n")) << "the held upload ends whole";
        // The handle is deleted last, after the held upload has ended.
        EXPECT_TRUE (after.endsWith ("DeleteHandle() -> 0\n")) << after;
        EXPECT_FALSE (after.contains ("UploadLDRStart")) << "nothing starts after it";

        const auto printed = output.loadFileAsString();
        // The new PIC version is read back before the run ends, even though it was interrupted.
        EXPECT_TRUE (printed.contains ("Zelvo Sola 1 updated from v4.8 to v4.9\n")) << "read back before the end";
        EXPECT_TRUE (printed.contains ("Update FAILED !\n" + interruptedAfterPic + "\n")) << printed;
        EXPECT_TRUE (logFile().loadFileAsString().contains (interruptedAfterPic));

        // Running the update again finishes the chain.
        writeScenario();
        EXPECT_EQ (runToEnd ("update --yes", output), 0) << output.loadFileAsString();
        EXPECT_TRUE (output.loadFileAsString().contains ("Zelvo Sola 1 updated from v5.1 to v5.2"));
        EXPECT_EQ (runToEnd ("status", output), 0) << output.loadFileAsString();
    }
}

TEST_F (InterruptionTest, ASignalBeforeAnyUploadEndsTheRunAtOnce)
{
    // The first property read waits for a file that never comes (a minute at most).
    writeScenario (holding ("GetDeviceProperties"));
    const auto json = fileNamed ("document.json");
    const auto lines = fileNamed ("lines.txt");
    // Standard output gets the --json document, and standard error gets the console lines.
    ZelvoUpdateProcess run ("exec \"$0\" update --yes --json < /dev/null > '" + json.getFullPathName() + "' 2> '" +
                                lines.getFullPathName() + "'",
                            variables());
    // The signal is sent once RefreshData has returned, just before the first property read, which
    // is held.
    ASSERT_TRUE (waitUntilFileContains (callLog, "RefreshData(0) -> 0\n"));
    run.sendSignal (SIGINT);

    // The 20 s limit is shorter than the hold, so exiting within it shows the run ended without
    // waiting for the read.
    EXPECT_EQ (run.waitForExit (20s), 130) << "while the read is still held";

    const juce::String line = "Update interrupted before any upload; nothing was written to the devices. Run the "
                              "update again to finish the chain.";
    EXPECT_TRUE (lines.loadFileAsString().contains (line + "\n")) << lines.loadFileAsString();
    EXPECT_TRUE (logFile().loadFileAsString().contains (line));
    // No upload call of any kind was made.
    EXPECT_FALSE (callLog.loadFileAsString().contains ("Upload"));

    // The document records the outcome, the same exit code, and the interrupted line as its first
    // failure line.
    const auto document = juce::JSON::parse (json.loadFileAsString());
    EXPECT_EQ (document["outcome"].toString(), "interrupted") << json.loadFileAsString();
    EXPECT_EQ ((int) document["exitCode"], 130);
    EXPECT_EQ (document["failureLines"][0].toString(), line);
}
} // namespace zelvo

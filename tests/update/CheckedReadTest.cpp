/*
 * Checks that a failed read of a property the run depends on ends an automatic update, a manual
 * update or a chain status check with the Failed outcome and a failure text that names the
 * property and the device. Each case first runs the same steps on a fault-free simulated chain to
 * find which GetDeviceProperties call is the wanted read. It then reruns with a fault on that call
 * number and checks the console, the failure text and that only the GetError call follows. Other
 * tests cover a read that fails only while a processor boots, a version still unread when the boot
 * wait ends, and how readVersionPair treats a failed major half.
 */
#include "update/CheckedRead.h"
#include "SimulatedSession.h"
#include "device/DeviceProperty.h"
#include "update/ChainStatus.h"
#include "update/ManualUpdate.h"
#include "update/UpdateRunner.h"

#include <gtest/gtest.h>

namespace zelvo
{
namespace
{
// The controller on line 2 and up to date; speaker 1 behind on its PIC application only;
// speaker 2, with a bass module, up to date.
const juce::String chain = scenarioWith (R"([
    { "deviceId": 5, "platformVersion": "1.0", "appVersion": "3.9" },
    { "deviceId": 3, "appVersion": "4.8", "picBootloaderVersion": "1.1", "dspAppVersion": "5.2", "dspBootloaderVersion": "1.2" },
    { "deviceId": 4, "appVersion": "4.9", "picBootloaderVersion": "1.1", "dspAppVersion": "5.2", "dspBootloaderVersion": "1.2",
      "lmxAppVersion": "1.0" } ])",
                                         "[]", true);

// Error text every injected fault carries; the run must print it once, prefixed with "DLL Error:
// ", right after its own failure line.
const char* const libraryError = "No answer on COM3";

/** What a run does on the session: an update, a manual update or a status check. */
using Steps = std::function<bool (SimulatedSession&, UpdateResult&)>; // true: the run ended failed

// Automatic update from position 0 (second argument false); true only when the outcome is failed,
// so a finished run counts as not failed.
bool automaticUpdate (SimulatedSession& sim, UpdateResult& texts)
{
    return runUpdate (sim.session, false, 0, texts) == UpdateOutcome::failed;
}

// A status check has no outcome enum, only the failed flag of the result it returns.
bool status (SimulatedSession& sim, UpdateResult& texts)
{
    return checkChainStatus (sim.session, texts).failed;
}

/** The number (as the library's faults count them) of the occurrence-th read of sub-index 0
    of the property at the position, in a run of the same steps without faults; 0 if none. */
int nthRead (const Steps& steps, int position, DeviceProperty property, int occurrence)
{
    // A fresh fault-free session on the same chain, so its call numbering matches the faulted run
    // up to the chosen read; the steps' own result is ignored here.
    SimulatedSession dry (chain);
    UpdateResult texts;
    steps (dry, texts);
    int nth = 0, seen = 0;

    // nth counts every GetDeviceProperties call, while seen counts only matching ones; e.g. if the
    // matching reads are calls 4 and 9, occurrence 2 returns 9.
    for (const auto& call : dry.chain.calls())
    {
        if (call.name != "GetDeviceProperties")
            continue;

        ++nth;

        // The && keeps seen from growing on non-matching calls, because ++seen only runs once the
        // arguments match.
        if (call.args == std::vector<int>{position, codeOf (property), 0} && ++seen == occurrence)
            return nth;
    }

    // A read the steps never make gives 0, which the ASSERT_GT in expectFailedRunOn turns into a
    // failed case instead of a fault on a wrong call.
    return 0;
}

// One case: which read to fail (position, property, and which matching read it is) and the exact
// failure text the run must report.
struct FailedRead
{
    int position;
    DeviceProperty property;
    int occurrence;
    // May hold two lines, a read failure then an upload failure; only the first line is looked up
    // on the console.
    const char* failureText;
};

/** Runs with the read failing and checks what a failed deciding read must do: its line once,
    the library's error text once after it, the Failed outcome, and no call after it but the
    one that fetches the error text. */
void expectFailedRunOn (const Steps& steps, const FailedRead& row)
{
    // Counted on a dry run of the same steps, so the fault lands on exactly the wanted read.
    const auto nth = nthRead (steps, row.position, row.property, row.occurrence);
    ASSERT_GT (nth, 0);

    SimulatedSession sim (chain);
    // The failed call later shows in the call log as returning 1, which the lookup below relies
    // on.
    sim.chain.addFault ({"GetDeviceProperties", nth, 1, libraryError});
    UpdateResult texts;

    EXPECT_TRUE (steps (sim, texts));
    EXPECT_EQ (texts.failureText(), row.failureText);

    // The failure text's first line, without its newline, is the console line to find.
    const auto line = juce::String (row.failureText).upToFirstOccurrenceOf ("\n", false, false);
    const auto lines = sim.console.getLines();
    const auto at = lines.indexOf (line);
    // On failure the whole console is printed to show what the run did instead.
    ASSERT_GE (at, 0) << lines.joinIntoString ("\n");
    EXPECT_EQ (lines.indexOf (line, false, at + 1), -1) << "printed once";
    EXPECT_EQ (lines[at + 1], "DLL Error: " + juce::String (libraryError));
    EXPECT_EQ (lines.indexOf ("DLL Error: " + juce::String (libraryError), false, at + 2), -1) << "printed once";

    const auto calls = sim.callLines();
    const auto failed = calls.indexOf ("GetDeviceProperties(" + juce::String (row.position) + ", " +
                                       juce::String (codeOf (row.property)) + ", 0) -> 1");
    ASSERT_GE (failed, 0);
    // Exactly one call may follow the failed read, so the run neither read further nor flashed
    // anything after it.
    EXPECT_EQ (calls.size() - failed - 1, 1) << calls.joinIntoString ("\n");
    // That one call must be GetError, which fetches the text printed after the failure line.
    EXPECT_TRUE (calls[calls.size() - 1].startsWith ("GetError"));
}
} // namespace

TEST (CheckedRead, AFailedDecidingReadEndsTheAutomaticUpdate)
{
    // Speaker 1's second and third AppVersion reads exist only because it is behind at 4.8;
    // failing them adds the upload failure line to the text.
    const FailedRead rows[] = {
        {0, DeviceProperty::DeviceId, 1, "Failed to read DeviceId from Zelvo Deck\n"},
        {0, DeviceProperty::PlatformVersion, 1, "Failed to read PlatformVersion from Zelvo Deck\n"},
        {1, DeviceProperty::DeviceId, 1, "Failed to read DeviceId from Speaker 1\n"},
        {1, DeviceProperty::DspBootloaderVersion, 1, "Failed to read DspBootloaderVersion from Speaker 1\n"},
        {1, DeviceProperty::AppVersion, 1, "Failed to read AppVersion from Speaker 1\n"},
        // Before the upload: nothing is flashed.
        {1, DeviceProperty::AppVersion, 2,
         "Failed to read AppVersion from Speaker 1\nFailed to upload Zelvo Sola firmware\n"},
        // The read-back after the upload.
        {1, DeviceProperty::AppVersion, 3,
         "Failed to read AppVersion from Speaker 1\nFailed to upload Zelvo Sola firmware\n"},
        {2, DeviceProperty::DeviceId, 1, "Failed to read DeviceId from Speaker 2\n"},
        {2, DeviceProperty::LmxAppVersion, 1, "Failed to read LmxAppVersion from Speaker 2\n"},
    };

    for (const auto& row : rows)
    {
        // Rows with the same failure text differ only by occurrence, so it goes into the trace
        // too.
        SCOPED_TRACE (juce::String (row.failureText) + " #" + juce::String (row.occurrence));
        expectFailedRunOn (automaticUpdate, row);
    }
}

TEST (CheckedRead, AFailedDecidingReadEndsTheStatusCheck)
{
    // The status check reads fewer properties than the update, so only reads it makes are listed.
    const FailedRead rows[] = {
        {0, DeviceProperty::DeviceId, 1, "Failed to read DeviceId from Zelvo Deck\n"},
        {0, DeviceProperty::PlatformVersion, 1, "Failed to read PlatformVersion from Zelvo Deck\n"},
        {1, DeviceProperty::DeviceId, 1, "Failed to read DeviceId from Speaker 1\n"},
        {1, DeviceProperty::AppVersion, 1, "Failed to read AppVersion from Speaker 1\n"},
        {2, DeviceProperty::LmxAppVersion, 1, "Failed to read LmxAppVersion from Speaker 2\n"},
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.failureText);
        expectFailedRunOn (status, row);
    }
}

TEST (CheckedRead, AFailedDecidingReadEndsTheManualUpdate)
{
    // createTempFile only picks an unused name; createDirectory turns it into the folder that
    // holds the two image files.
    const auto folder = juce::File::createTempFile ("zelvo-checked");
    folder.createDirectory();
    const auto deckFile = folder.getChildFile ("deck_3_9.zd2");
    const auto picFile = folder.getChildFile ("sola_4_9.pic");
    ASSERT_TRUE (deckFile.replaceWithText ("ZELVO_FW_VERSION=3.9"));
    ASSERT_TRUE (picFile.replaceWithText (":020000000102FB\r\n:00000001FF\r\n"));

    // Each steps object sets the file the prompt will return before runUpdate, called with true
    // and the position to update.
    const auto manualUpdate = [] (const juce::File& file, int position)
    {
        return Steps (
            [file, position] (SimulatedSession& sim, UpdateResult& texts)
            {
                sim.prompts.chosenFile = file.getFullPathName();
                return runUpdate (sim.session, true, position, texts) == UpdateOutcome::failed;
            });
    };

    // Without the check the platform read 0.0 and put this line-2 controller on line 1.
    expectFailedRunOn (manualUpdate (deckFile, 0),
                       {0, DeviceProperty::PlatformVersion, 1, "Failed to read PlatformVersion from Zelvo Deck\n"});
    // Speaker 1 is behind on its PIC application, so the first three AppVersion reads of a manual
    // update on it are each checked.
    expectFailedRunOn (manualUpdate (picFile, 1), {1, DeviceProperty::AppVersion, 1,
                                                   "Failed to read AppVersion from Speaker 1\nFailed to upload Zelvo "
                                                   "Sola firmware\n"});
    expectFailedRunOn (manualUpdate (picFile, 1), {1, DeviceProperty::AppVersion, 2,
                                                   "Failed to read AppVersion from Speaker 1\nFailed to upload Zelvo "
                                                   "Sola firmware\n"});
    // The first read is the one the confirmation names, the second the step's, the third the read-back.
    expectFailedRunOn (manualUpdate (picFile, 1), {1, DeviceProperty::AppVersion, 3,
                                                   "Failed to read AppVersion from Speaker 1\nFailed to upload Zelvo "
                                                   "Sola firmware\n"});
    // An ASSERT failing inside expectFailedRunOn returns only from that helper, so this cleanup
    // still runs after one.
    folder.deleteRecursively();
}

// One failing first read, where the processor may still be booting, must print an attempt 1/10
// boot line and let the update finish with no failure text.
TEST (CheckedRead, AReadThatFailsOnlyWhileAProcessorBootsCountsAsBooting)
{
    const struct
    {
        int position;
        DeviceProperty property;
        const char* bootLine;
    } rows[] = {
        {0, DeviceProperty::AppVersion, "Zelvo Deck Still booting, Version code: 3 Attempt 1/10"},
        {2, DeviceProperty::DspAppVersion, "DSP Still booting, Version code: 5.2 Attempt 1/10"},
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.bootLine);
        SimulatedSession sim (chain);
        // The fault goes on the first such read as counted in a fault-free automatic update.
        sim.chain.addFault (
            {"GetDeviceProperties", nthRead (automaticUpdate, row.position, row.property, 1), 1, libraryError});
        UpdateResult texts;

        EXPECT_EQ (runUpdate (sim.session, false, 0, texts), UpdateOutcome::finished);
        EXPECT_EQ (texts.failureText(), "");
        EXPECT_TRUE (sim.console.getLines().contains (row.bootLine));
        // Speaker 1 starts at 4.8 in the chain, so reading 4.9 here shows its update still ran
        // after the boot retry.
        EXPECT_EQ (sim.versionAt (1, DeviceProperty::AppVersion), "4.9") << "the update went on";
    }
}

TEST (CheckedRead, AVersionStillUnreadWhenTheBootWaitEndsIsAFailedRead)
{
    // Call number of the controller's first AppVersion read; the next ten GetDeviceProperties
    // calls after it fail too.
    const auto first = nthRead (automaticUpdate, 0, DeviceProperty::AppVersion, 1);
    SimulatedSession sim (chain);

    // The first read, nine in the wait and the checked one after it: only majors, each failing.
    for (int nth = first; nth < first + 11; ++nth)
        sim.chain.addFault ({"GetDeviceProperties", nth, 1, libraryError});

    UpdateResult texts;
    EXPECT_EQ (runUpdate (sim.session, false, 0, texts), UpdateOutcome::failed);
    EXPECT_EQ (texts.failureText(), "Failed to read AppVersion from Zelvo Deck\n");
    // Nine waits of 1000 ms: the boot wait ends after them, and the eleventh failing read is the
    // checked one that fails the run.
    EXPECT_EQ (sim.clock.waits(), std::vector<int> (9, 1000));
    // No controller upload started, so the unread version was never taken for 0.0 and flashed
    // over.
    EXPECT_EQ (sim.chain.callNames().indexOf ("UploadLDRStart"), -1) << "the controller was not flashed as 0.0";
}

// readVersionPair reads sub-index 0 then sub-index 1; after a failed first read, stop skips the
// second read while readMinor still makes it, yet both report not answered.
TEST (CheckedRead, AVersionPairAsksForTheMinorAfterAFailedMajorOnlyWhenTold)
{
    const struct
    {
        AfterFailedMajor afterFailedMajor;
        int failingRead; // 1: the major, 2: the minor, 0: none
        bool answered;
        FirmwareVersion version;
        juce::StringArray calls;
    } rows[] = {
        {AfterFailedMajor::stop,
         0,
         true,
         {4, 8},
         {"GetDeviceProperties(1, 2, 0) -> 0", "GetDeviceProperties(1, 2, 1) -> 0"}},
        {AfterFailedMajor::stop, 1, false, {-7, -7}, {"GetDeviceProperties(1, 2, 0) -> 1"}},
        {AfterFailedMajor::stop,
         2,
         false,
         {4, -7},
         {"GetDeviceProperties(1, 2, 0) -> 0", "GetDeviceProperties(1, 2, 1) -> 1"}},
        {AfterFailedMajor::readMinor,
         1,
         false,
         {-7, 8},
         {"GetDeviceProperties(1, 2, 0) -> 1", "GetDeviceProperties(1, 2, 1) -> 0"}},
        {AfterFailedMajor::readMinor,
         0,
         true,
         {4, 8},
         {"GetDeviceProperties(1, 2, 0) -> 0", "GetDeviceProperties(1, 2, 1) -> 0"}},
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.calls.joinIntoString (", "));
        SimulatedSession sim (chain);

        // Here the fault number counts only readVersionPair's own reads, which the expected call
        // lines show are the only calls made.
        if (row.failingRead > 0)
            sim.chain.addFault ({"GetDeviceProperties", row.failingRead, 1, libraryError});

        // A half the library does not answer keeps what the caller put there.
        FirmwareVersion version{-7, -7};
        EXPECT_EQ (readVersionPair (sim.library, sim.session.handle, 1, DeviceProperty::AppVersion, version,
                                    row.afterFailedMajor),
                   row.answered);
        // E.g. stop with the second read failing keeps major 4 and leaves the minor at the -7 put
        // there.
        EXPECT_EQ (version, row.version);
        EXPECT_EQ (sim.callLines(), row.calls);
    }
}
} // namespace zelvo

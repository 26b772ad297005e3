/*
 * Tests updateComponent on a simulated chain of a controller and two speakers: the console lines,
 * failure and summary texts, clock waits and library calls each kind of component upload gives.
 * Images are either the embedded ones or blocks from ldrBringing that carry a version string.
 * Cases cover the LDR start address, failures during and around the upload, a job runner that
 * skips an upload, the read-back after the upload with its DSP and boot retries, read-backs that
 * cannot verify, and speakers lost when the controller restarts. Scenario options are added by
 * splicing a key in before "ports" in the JSON.
 */
#include "update/ComponentUpdate.h"
#include "SimulatedSession.h"
#include "update/EmbeddedImage.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace zelvo
{
namespace
{
// Two identical speakers at app 4.8, DSP app 5.1 and DSP bootloader 1.1, behind a controller at
// 3.9.
const juce::String twoSpeakers = scenarioWith (R"([ { "deviceId": 5, "platformVersion": "1.0", "appVersion": "3.9" },
    { "deviceId": 3, "appVersion": "4.8", "dspAppVersion": "5.1", "dspBootloaderVersion": "1.1" },
    { "deviceId": 3, "appVersion": "4.8", "dspAppVersion": "5.1", "dspBootloaderVersion": "1.1" } ])",
                                               "[]", true);

// A 256-byte zero-filled block with the version text copied in at offset 16, e.g.
// "ZELVO_FW_VERSION=5.2"; every other byte stays zero.
juce::MemoryBlock ldrBringing (const char* version)
{
    juce::MemoryBlock block (256, true);
    const juce::String text = juce::String ("ZELVO_FW_VERSION=") + version;
    block.copyFrom (text.toRawUTF8(), 16, (size_t) text.length());
    return block;
}

// Matches part of a line anywhere in the console, unlike StringArray::contains, which needs a
// whole line.
bool contains (const juce::StringArray& lines, const juce::String& text)
{
    return lines.joinIntoString ("\n").contains (text);
}
} // namespace

// Each of components 6, 7 and 8 starts its LDR transfer at its own address, and the printed
// address must equal the third argument of UploadLDRStart.
TEST (ComponentUpdateTest, LdrStartAddressLine)
{
    const struct
    {
        int component;
        const char* line;
    } rows[] = {{6, "Starting LDR thread with startAdress 0x0"},
                {7, "Starting LDR thread with startAdress 0x10000"},
                {8, "Starting LDR thread with startAdress 0x20000"}};

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.component);
        SimulatedSession sim (twoSpeakers);
        auto image = ldrBringing ("5.2");
        UpdateResult texts;

        EXPECT_TRUE (
            updateComponent (sim.session, 1, image, {5, 2}, static_cast<FirmwareComponent> (row.component), texts));
        EXPECT_TRUE (sim.console.getLines().contains (row.line));
        // The hex after "0x" is parsed back, e.g. 0x10000 gives 65536, and compared to the call's
        // argument.
        EXPECT_EQ (sim.chain.calls()[(size_t) sim.chain.callNames().indexOf ("UploadLDRStart")].args[2],
                   juce::String (row.line).fromFirstOccurrenceOf ("0x", false, false).getHexValue32());
    }
}

TEST (ComponentUpdateTest, AFailedUploadIsNamedAndEndsTheStepWithoutRebootWait)
{
    SimulatedSession sim (twoSpeakers);
    // The fifth UploadHEXPart call fails, partway through the PIC application upload to speaker 2.
    sim.chain.addFault ({"UploadHEXPart", 5, 1, "Timeout on COM3"});
    auto image = picAppImage().copy();
    UpdateResult texts;

    EXPECT_FALSE (updateComponent (sim.session, 2, image, {4, 9}, FirmwareComponent::PicApp, texts));

    const auto line = "Zelvo Sola2 PIC app update failed during upload with code [3]. Aborting.";
    // The failure line must be the last console line, so nothing is printed after the upload
    // fails.
    EXPECT_EQ (sim.console.getLines()[sim.console.getLines().size() - 1], line);
    EXPECT_EQ (texts.failureText(), juce::String (line) + "\n");
    // Only the upload job ran; no reboot wait job followed it.
    EXPECT_EQ (sim.jobs.titles, juce::StringArray ({"Step (3/3) \nZelvo Sola (2) updating PIC app to v4.9"}));
    EXPECT_FALSE (contains (sim.console.getLines(), "reboot"));
}

TEST (ComponentUpdateTest, TheControllerIsNeverPoweredUp)
{
    SimulatedSession sim (twoSpeakers);
    auto image = controllerImageLine2().copy();
    UpdateResult texts;

    // Updating the controller at position 0 must not query or switch power, and the chain is
    // detected exactly once.
    EXPECT_TRUE (updateComponent (sim.session, 0, image, {3, 9}, FirmwareComponent::ControllerApp, texts));
    EXPECT_FALSE (sim.chain.callNames().contains ("GetPowerStatus"));
    EXPECT_FALSE (sim.chain.callNames().contains ("SetPower"));
    EXPECT_EQ (sim.detections, 1);
}

// With bootRefreshes in the scenario, the DSP's read-back after the upload first reports booting,
// and the update reads once more after a 1000 ms wait.
TEST (ComponentUpdateTest, ADspThatStillBootsIsReadOnceMoreAfterASecond)
{
    const struct
    {
        const char* brings;
        int bootRefreshes;
        const char* verdict;
    } rows[] = {
        {"5.2", 2, "Zelvo Sola 1 updated from v5.1 to v5.2"},
        {"13.1", 1, "Zelvo Sola 1 update failed! Expected v5.2. But currently is v13.1"},
        {"14.0", 1, "Zelvo Sola 1 update failed! Expected v5.2. But currently is v14.0"},
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.brings);
        SimulatedSession sim (twoSpeakers.replace (
            "\"ports\"", "\"bootRefreshes\": " + juce::String (row.bootRefreshes) + ", \"ports\""));
        auto image = ldrBringing (row.brings);
        UpdateResult texts;

        // Returns true even for the 13.1 and 14.0 images; a wrong version only changes the verdict
        // line.
        EXPECT_TRUE (updateComponent (sim.session, 1, image, {5, 2}, FirmwareComponent::DspApp, texts));

        const auto lines = sim.console.getLines();
        // The verdict comes two lines after the retry line, so exactly one line is printed between
        // them.
        EXPECT_EQ (lines.indexOf ("Speaker 1 DSP was still booting, trying again") + 2, lines.indexOf (row.verdict));
        EXPECT_EQ (sim.clock.waits().back(), 1000);
        // After the last UploadLDREnd the calls show two rounds of RefreshData, each followed by
        // two GetDeviceProperties reads.
        EXPECT_EQ (
            sim.chain.callNames().joinIntoString (",").fromLastOccurrenceOf ("UploadLDREnd", false, false),
            ",GetNumDevices,GetPowerStatus,GetDeviceProperties,RefreshData,GetDeviceProperties,GetDeviceProperties,"
            "RefreshData,GetDeviceProperties,GetDeviceProperties");
    }
}

TEST (ComponentUpdateTest, AComponentWithoutTransferFailsSilently)
{
    SimulatedSession sim (twoSpeakers);
    juce::MemoryBlock image (64, true);
    UpdateResult texts;

    // Component 10 has no transfer: the failure text names it, but nothing is printed and no job
    // is run.
    EXPECT_FALSE (updateComponent (sim.session, 1, image, {1, 0}, static_cast<FirmwareComponent> (10), texts));
    EXPECT_EQ (texts.failureText(), "Unknown target ID\n");
    EXPECT_FALSE (contains (sim.console.getLines(), "Unknown"));
    EXPECT_TRUE (sim.jobs.titles.isEmpty());
}

// Faults just before or just after the upload; uploaded tells which side of UploadLDREnd the
// failing call falls on.
TEST (ComponentUpdateTest, FailuresAroundTheUpload)
{
    const struct
    {
        SimFault fault;
        const char* line;
        bool uploaded;
    } rows[] = {
        {{"GetNumDevices", 2, 1, "busy"}, "Failed to power up", false},
        {{"RefreshData", 1, 1, "busy"}, "Failed to refresh data", false},
        {{"GetPowerStatus", 2, 1, "busy"}, "Failed to power up", true},
        {{"RefreshData", 2, 1, "busy"}, "Failed to refresh data", true},
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.fault.call + " " + juce::String (row.fault.nth));
        SimulatedSession sim (twoSpeakers);
        sim.chain.addFault (row.fault);
        auto image = ldrBringing ("1.2");
        UpdateResult texts;

        EXPECT_FALSE (updateComponent (sim.session, 1, image, {1, 2}, FirmwareComponent::DspBootloader, texts));
        EXPECT_EQ (sim.console.getLines()[sim.console.getLines().size() - 1], row.line);
        EXPECT_EQ (texts.failureText(), juce::String (row.line) + "\n");
        EXPECT_EQ (sim.chain.callNames().contains ("UploadLDREnd"), row.uploaded);
        // In every row the run stops before any "New readout" line is printed.
        EXPECT_FALSE (contains (sim.console.getLines(), "New readout"));
    }
}

TEST (ComponentUpdateTest, AnUploadThatNeverRanIsNoSuccessLeftFromTheLastOne)
{
    // A job runner that runs the first upload, then could not run the next one (its window
    // failed to open, say).
    struct SecondUploadNeverRuns final : public JobRunner
    {
        explicit SecondUploadNeverRuns (JobRunner& runnerToUse)
            : runner (runnerToUse)
        {
        }

        void runJob (const juce::String& title, Job& job) override
        {
            // Only hex and LDR uploads are counted; any other job is always passed on to the
            // wrapped runner.
            const bool upload = job.kind() == JobKind::hexUpload || job.kind() == JobKind::ldrUpload;

            // uploads++ == 0 is true only for the first upload, so later uploads return without
            // running at all.
            if (!upload || uploads++ == 0)
                runner.runJob (title, job);
        }

        JobRunner& runner;
        int uploads = 0;
    };

    SimulatedSession sim (twoSpeakers);
    SecondUploadNeverRuns secondUploadNeverRuns (sim.jobs);
    // A second session over the simulated parts but with the wrapping runner; handle and device
    // count are copied from the simulated session so it addresses the same chain.
    ChainSession session ({sim.library, sim.clock, sim.console, sim.prompts, secondUploadNeverRuns, sim.settings});
    session.handle = sim.session.handle;
    session.numDevices = sim.session.numDevices;

    // The previous upload's success.
    auto firstImage = ldrBringing ("1.1");
    UpdateResult firstTexts;
    // This first update runs for real and leaves a successful upload behind.
    ASSERT_TRUE (updateComponent (session, 1, firstImage, {1, 1}, FirmwareComponent::DspBootloader, firstTexts));
    ASSERT_EQ (firstTexts.failureText(), juce::String());

    auto image = ldrBringing ("1.2");
    UpdateResult texts;

    // The skipped second upload must fail with code [0], not report the first upload's success.
    EXPECT_FALSE (updateComponent (session, 1, image, {1, 2}, FirmwareComponent::DspBootloader, texts));
    EXPECT_EQ (texts.failureText(),
               "Zelvo Sola1 DSP Bootloader update failed during upload with code [0]. Aborting.\n");
}

TEST (ComponentUpdateTest, OnlyAComponentWithAVersionOfItsOwnCanFailItsVerdict)
{
    // Each upload leaves the device on another version than the target.
    const struct
    {
        int component;
        bool judged;
    } rows[] = {{6, true}, {7, true}, {8, false}};

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.component);
        SimulatedSession sim (twoSpeakers);
        auto image = ldrBringing ("1.0");
        UpdateResult texts;

        // Returns true even when the verdict fails; the mismatch is reported only in the texts.
        EXPECT_TRUE (
            updateComponent (sim.session, 1, image, {9, 9}, static_cast<FirmwareComponent> (row.component), texts));
        EXPECT_EQ (texts.failureText().contains ("update failed! Expected v9.9"), row.judged);
        EXPECT_EQ (texts.verdictMismatch, row.judged);

        // The filters' read-back is the device word: their line says what is known, and no more.
        const juce::String sent =
            "Zelvo Sola 1 DSP Filters v9.9 was sent; this upload cannot be verified by reading back";
        // The sent line appears exactly for the row whose read-back is not judged.
        EXPECT_EQ (sim.console.getLines().contains (sent), !row.judged);
        // For that row the line also goes into the summary text; judged rows leave the summary
        // empty.
        EXPECT_EQ (texts.summaryText(), row.judged ? juce::String() : sent + "\n");
    }
}

TEST (ComponentUpdateTest, AVersionOfZeroRightAfterTheUploadIsReadAgainUpToTheTenthRead)
{
    // bootReads: how many reads of the flashed version still give v0.0, as a processor that is starting.
    const struct
    {
        int position;
        FirmwareComponent component;
        const char* brings;
        // Reads still giving v0.0; e.g. 10 reads give 9 wait lines and a v0.0 verdict, while the
        // DSP's first retry reads once without a wait line.
        int bootReads;
        int bootWaitLines; // "still booting (v0.0), reading again"
        const char* verdict;
    } rows[] = {
        {1, FirmwareComponent::PicApp, "4.9", 1, 1, "Zelvo Sola 1 updated from v4.8 to v4.9"},
        {1, FirmwareComponent::PicApp, "4.9", 9, 9, "Zelvo Sola 1 updated from v4.8 to v4.9"},
        {1, FirmwareComponent::PicApp, "4.9", 10, 9,
         "Zelvo Sola 1 update failed! Expected v4.9. But currently is v0.0"},
        {1, FirmwareComponent::LmxApp, "1.0", 2, 2, "Zelvo LMX 1 updated from v0.0 to v1.0"},
        {0, FirmwareComponent::ControllerApp, "3.9", 3, 3, "Zelvo Deck 0 updated from v3.9 to v3.9"},
        // The DSP's own retry is the second read.
        {1, FirmwareComponent::DspBootloader, "1.2", 1, 0, "Zelvo Sola 1 updated from v1.1 to v1.2"},
        {1, FirmwareComponent::DspApp, "5.2", 9, 8, "Zelvo Sola 1 updated from v5.1 to v5.2"},
        {1, FirmwareComponent::DspApp, "5.2", 12, 8,
         "Zelvo Sola 1 update failed! Expected v5.2. But currently is v0.0"},
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (juce::String (codeOf (row.component)) + " after " + juce::String (row.bootReads) + " reads");
        SimulatedSession sim (
            twoSpeakers.replace ("\"ports\"", "\"bootReads\": " + juce::String (row.bootReads) + ", \"ports\""));
        // PIC and LMX rows use the embedded images, whose target is their brings; other rows build
        // an LDR block.
        auto image = row.component == FirmwareComponent::PicApp   ? picAppImage().copy()
                     : row.component == FirmwareComponent::LmxApp ? lmxAppImage().copy()
                                                                  : ldrBringing (row.brings);
        const auto target = row.component == FirmwareComponent::PicApp ? picAppImage().brings
                            : row.component == FirmwareComponent::LmxApp
                                ? lmxAppImage().brings
                                : FirmwareVersion{row.brings[0] - '0', row.brings[2] - '0'};
        UpdateResult texts;

        EXPECT_TRUE (updateComponent (sim.session, row.position, image, target, row.component, texts));

        const auto lines = sim.console.getLines();
        int waitLines = 0;

        for (const auto& line : lines)
            waitLines += line.contains (" still booting (v0.0), reading again: ") ? 1 : 0;

        EXPECT_EQ (waitLines, row.bootWaitLines);
        EXPECT_TRUE (lines.contains (row.verdict)) << lines.joinIntoString ("\n");
        // The mismatch flag is set exactly when the verdict line reports a failure.
        EXPECT_EQ (texts.verdictMismatch, juce::String (row.verdict).contains ("failed"));

        // Each read again comes a second after the one before, on the clock.
        const auto waits = sim.clock.waits();
        const auto waitsOfASecond = (int) std::count (waits.begin(), waits.end(), 1000);
        // Besides them: an LDR transfer's pause before its first part, the DSP's own retry and the
        // pause after the controller's rediscovery.
        const bool dsp =
            row.component == FirmwareComponent::DspBootloader || row.component == FirmwareComponent::DspApp;
        const bool controller = row.component == FirmwareComponent::ControllerApp;
        // E.g. a DspApp row with 8 wait lines expects 10 one-second waits, a controller row with 3
        // expects 5, and a PIC row with 9 expects 9.
        const auto otherSeconds = (dsp || controller ? 1 : 0) + (dsp ? 1 : 0) + (controller ? 1 : 0);
        EXPECT_EQ (waitsOfASecond, row.bootWaitLines + otherSeconds);
    }

    // The line names the processor and the read.
    SimulatedSession sim (twoSpeakers.replace ("\"ports\"", "\"bootReads\": 1, \"ports\""));
    auto image = picAppImage().copy();
    UpdateResult texts;
    EXPECT_TRUE (updateComponent (sim.session, 1, image, picAppImage().brings, FirmwareComponent::PicApp, texts));
    const auto lines = sim.console.getLines();
    // The wait line names the processor and which of the ten reads comes next, and the verdict
    // follows two lines later.
    EXPECT_EQ (lines.indexOf ("Zelvo Sola 1 PIC app still booting (v0.0), reading again: 2/10") + 2,
               lines.indexOf ("Zelvo Sola 1 updated from v4.8 to v4.9"));
}

TEST (ComponentUpdateTest, AReadBackThatCannotVerifyIsNotWaitedOn)
{
    // The filters' read-back is the device word; a word of 0 reads as v0.0 and says nothing of booting.
    SimulatedSession sim (scenarioWith (R"([ { "deviceId": 5, "platformVersion": "1.0", "appVersion": "3.9" },
        { "deviceId": 0, "appVersion": "4.8" } ])",
                                        "[]", true));
    // The speaker has deviceId 0 and no DSP versions, so the filters' read-back gives v0.0.
    auto image = ldrBringing ("1.0");
    UpdateResult texts;

    EXPECT_TRUE (updateComponent (sim.session, 1, image, {1, 0}, FirmwareComponent::DspFilters, texts));
    EXPECT_FALSE (contains (sim.console.getLines(), "still booting"));
    const auto waits = sim.clock.waits();
    // The read-back is not waited on, so the transfer's pause is the only one-second wait.
    EXPECT_EQ (std::count (waits.begin(), waits.end(), 1000), 1)
        << "only the LDR transfer's pause before its first part";
    EXPECT_TRUE (sim.console.getLines().contains (
        "Zelvo Sola 1 DSP Filters v1.0 was sent; this upload cannot be verified by reading back"));
    // A read-back that cannot verify is not a failure; the run reports the sent line instead.
    EXPECT_TRUE (texts.failureText().isEmpty());
}

TEST (ComponentUpdateTest, PositionsLostInTheControllersRestartAreNamed)
{
    const struct
    {
        int countAfter;
        juce::StringArray lost;
    } rows[] = {
        {3, {}},
        {2, {"Speaker 2 did not answer after the Zelvo Deck restart"}},
        {1,
         {"Speaker 1 did not answer after the Zelvo Deck restart",
          "Speaker 2 did not answer after the Zelvo Deck restart"}},
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.countAfter);
        SimulatedSession sim (twoSpeakers.replace (
            "\"ports\"", "\"devicesAfterControllerRestart\": " + juce::String (row.countAfter) + ", \"ports\""));
        auto image = ldrBringing ("3.9");
        UpdateResult texts;

        EXPECT_TRUE (updateComponent (sim.session, 0, image, {3, 9}, FirmwareComponent::ControllerApp, texts));
        // The session's device count takes the count found after the restart, e.g. 2 when one
        // speaker is lost.
        EXPECT_EQ (sim.session.numDevices, row.countAfter);
        // chainShrank is set exactly when at least one position is lost.
        EXPECT_EQ (texts.chainShrank, !row.lost.isEmpty());
        EXPECT_EQ (texts.failureText(), row.lost.isEmpty() ? juce::String() : row.lost.joinIntoString ("\n") + "\n");

        // Named right after the rediscovery, before the controller is read back.
        const auto lines = sim.console.getLines();

        for (const auto& line : row.lost)
            EXPECT_LT (lines.indexOf (line), lines.indexOf ("Zelvo Deck 0 updated from v3.9 to v3.9")) << line;
    }
}
} // namespace zelvo

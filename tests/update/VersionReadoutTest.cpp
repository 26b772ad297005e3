/*
 * Checks how the version readout reads a controller and a loudspeaker through a simulated chain.
 * Each test builds a chain from a JSON scenario with the helpers below and runs one readout or
 * report function on a fresh SimulatedSession. It then compares what the session recorded: console
 * lines, waits on the simulated clock, library call names, the values stored in the readout, and
 * the summary and failure texts. Library failures are scripted either by a scenario's second JSON
 * array or by addFault on the chain.
 */
#include "update/VersionReadout.h"
#include "SimulatedSession.h"

#include <gtest/gtest.h>

namespace zelvo
{
namespace
{
// Builds a chain holding one controller with platform 1.0. appVersion is spliced into the JSON as
// given, so it must be a bare version such as "0.0". The id defaults to 5.
juce::String controllerAt (const char* appVersion, int deviceId = 5)
{
    return scenarioWith (R"([ { "deviceId": )" + juce::String (deviceId) +
                         R"(, "platformVersion": "1.0", "appVersion": ")" + appVersion + R"(" } ])");
}

juce::String speakerAt (int deviceId, const char* dspAppVersion)
{
    // A controller at 3.9 followed by one device with every version field set and serial 2001.
    // Only the id and the DSP application version vary, so a test can pick the device type and
    // whether a DSP boot wait is due.
    return scenarioWith (R"([ { "deviceId": 5, "appVersion": "3.9" },
        { "deviceId": )" +
                         juce::String (deviceId) +
                         R"(, "appVersion": "4.8", "picBootloaderVersion": "1.1", "dspAppVersion": ")" + dspAppVersion +
                         R"(", "dspBootloaderVersion": "1.2", "lmxAppVersion": "0.9", "serialNumber": 2001 } ])");
}

// Builds the nine still-booting lines a wait prints, numbered 1/10 to 9/10. No tenth line is built
// because the tests show the readout going on after its ninth one-second wait.
juce::StringArray bootLines (const juce::String& prefix, const juce::String& version)
{
    juce::StringArray lines;

    for (int attempt = 1; attempt <= 9; ++attempt)
        lines.add (prefix + version + " Attempt " + juce::String (attempt) + "/10");

    return lines;
}
} // namespace

TEST (ControllerReadoutTest, StillAtZeroWaitsNineSecondsAndGoesOn)
{
    SimulatedSession sim (controllerAt ("0.0"));
    UpdateResult texts;
    ControllerReadout readout;

    EXPECT_EQ (readControllerVersions (sim.session, texts, readout), ReadoutResult::ok);

    auto expected = bootLines ("Zelvo Deck Still booting, Version code: ", "0");
    expected.addArray ({"Zelvo Deck deviceID: 5", "Zelvo Deck Application Code v0.0"});
    EXPECT_EQ (sim.console.getLines(), expected);
    EXPECT_EQ (sim.clock.waits(), std::vector<int> (9, 1000));
    // Trace of the calls: one refresh and three property reads at first, then one refresh and two
    // reads for each of the nine attempts, then two more reads once the wait is over.
    EXPECT_EQ (
        sim.chain.callNames().joinIntoString (",").replace ("GetDeviceProperties", "P").replace ("RefreshData", "R"),
        "R,P,P,P" + juce::String::repeatedString (",R,P,P", 9) + ",P,P");
    EXPECT_EQ (readout.platform, (FirmwareVersion{1, 0}));
    EXPECT_TRUE (texts.failureText().isEmpty());
}

TEST (ControllerReadoutTest, ARunningControllerIsReadWithoutWaiting)
{
    SimulatedSession sim (controllerAt ("0.3", 7));
    UpdateResult texts;
    ControllerReadout readout;

    EXPECT_EQ (readControllerVersions (sim.session, texts, readout), ReadoutResult::ok);
    EXPECT_EQ (sim.console.getLines(),
               juce::StringArray ({"Zelvo Deck deviceID: 7", "Zelvo Deck Application Code v0.3"}));
    EXPECT_TRUE (sim.clock.waits().empty());
    EXPECT_EQ (readout.deviceId, 7);
    EXPECT_EQ (readout.app, (FirmwareVersion{0, 3}));
}

TEST (ControllerReadoutTest, Failures)
{
    const struct
    {
        const char* name;
        juce::String scenario;
        const char* failureText;
    } rows[] = {
        {"device id 0", controllerAt ("3.9", 0), "Zelvo Deck is <V1.0, not compatible for updates"},
        {"refresh", scenarioWith (R"([ { "deviceId": 5, "appVersion": "3.9" } ])", R"([ { "call": "RefreshData" } ])"),
         "Failed to refresh data\n"},
        {"refresh in the boot wait",
         scenarioWith (R"([ { "deviceId": 5, "appVersion": "0.0" } ])", R"([ { "call": "RefreshData", "nth": 3 } ])"),
         "Failed to refresh data\n"},
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.name);
        SimulatedSession sim (row.scenario);
        UpdateResult texts;
        ControllerReadout readout;

        EXPECT_EQ (readControllerVersions (sim.session, texts, readout), ReadoutResult::failed);
        EXPECT_EQ (texts.failureText(), row.failureText);
        // No failure gets as far as printing the controller's id.
        EXPECT_FALSE (sim.console.getLines().joinIntoString ("\n").contains ("deviceID"));
    }
}

TEST (LoudspeakerReadoutTest, PrintsEveryVersionInOrder)
{
    SimulatedSession sim (speakerAt (4, "5.2"));
    UpdateResult texts;
    LoudspeakerReadout readout;

    EXPECT_EQ (readLoudspeakerVersions (sim.session, 1, texts, readout), ReadoutResult::ok);
    EXPECT_EQ (sim.console.getLines(),
               juce::StringArray ({"Speaker 1 DeviceID 4", "Speaker 1 PIC ApplicationCode v4.8",
                                   "Speaker 1 PIC BootloaderCode v1.1", "Speaker 1 DSP ApplicationCode v5.2",
                                   "Speaker 1 DSP BootLoaderCode v1.2", "Speaker 1 Serial 2001",
                                   "Speaker 1 LMX ApplicationCode v0.9"}));
    EXPECT_EQ (readout.lmxApp, (FirmwareVersion{0, 9}));
    EXPECT_TRUE (sim.clock.waits().empty());
}

TEST (LoudspeakerReadoutTest, DspBootWaitOnlyWhenTheDspImageIsValid)
{
    const struct
    {
        int deviceId;
        const char* dspApp;
        // True when nine one-second waits and nine still-booting lines are expected.
        bool waits;
    } rows[] = {
        {3, "14.2", true},  {3, "5.15", true},         {3, "0.7", true},          {3, "5.2", false},
        {3, "13.0", false}, {3 | 0x40, "14.2", false}, {3 | 0x40, "5.15", false}, {3 | 0x40, "0.7", false},
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (juce::String (row.deviceId) + " " + row.dspApp);
        SimulatedSession sim (speakerAt (row.deviceId, row.dspApp));
        UpdateResult texts;
        LoudspeakerReadout readout;

        EXPECT_EQ (readLoudspeakerVersions (sim.session, 1, texts, readout), ReadoutResult::ok);

        const auto lines = sim.console.getLines();
        const auto expectedWaits =
            row.waits ? bootLines ("DSP Still booting, Version code: ", row.dspApp) : juce::StringArray();
        juce::StringArray bootWaitLines;

        for (const auto& line : lines)
            if (line.startsWith ("DSP Still booting"))
                bootWaitLines.add (line);

        EXPECT_EQ (bootWaitLines, expectedWaits);
        EXPECT_EQ (sim.clock.waits(), row.waits ? std::vector<int> (9, 1000) : std::vector<int>());
        // The readout ends with seven lines: DeviceID and then six versions. So DeviceID is the
        // sixth line from the end, and any boot-wait lines come before it.
        EXPECT_EQ (lines[lines.size() - 6], "Speaker 1 DeviceID " + juce::String (row.deviceId));
    }
}

TEST (LoudspeakerReadoutTest, OtherDeviceTypesAreSkippedSilently)
{
    // 0x45 is the controller's id 5 with the 0x40 bit set. Each of these ids gets one refresh and
    // one property read and prints nothing.
    for (const int deviceId : {5, 0, 2, 0x45})
    {
        SCOPED_TRACE (deviceId);
        SimulatedSession sim (speakerAt (deviceId, "5.2"));
        UpdateResult texts;
        LoudspeakerReadout readout;

        EXPECT_EQ (readLoudspeakerVersions (sim.session, 1, texts, readout), ReadoutResult::skipped);
        EXPECT_TRUE (sim.console.getLines().isEmpty());
        EXPECT_EQ (sim.chain.callNames(), juce::StringArray ({"RefreshData", "GetDeviceProperties"}));
    }
}

TEST (LoudspeakerReadoutTest, FailedRefreshBeforeOrDuringTheBootWait)
{
    // A fault on the first refresh fails before any wait. A fault on the fourth refresh comes
    // after three one-second waits, so the number of waits is nth minus one.
    for (const int nth : {1, 4})
    {
        SimulatedSession sim (speakerAt (3, "14.2"));
        sim.chain.addFault ({"RefreshData", nth, 1, "busy"});
        UpdateResult texts;
        LoudspeakerReadout readout;

        EXPECT_EQ (readLoudspeakerVersions (sim.session, 1, texts, readout), ReadoutResult::failed);
        EXPECT_EQ (texts.failureText(), "Failed to refresh data\n");
        EXPECT_EQ (sim.clock.waits().size(), (size_t) (nth - 1));
    }
}

TEST (VersionReportTest, CurrentVersionLines)
{
    SimulatedSession sim (speakerAt (3, "5.2"));
    UpdateResult texts;

    // Equal found and current versions give the up-to-date line; different ones give the
    // found-versus-current line. Both lines also go to the summary.
    reportCurrentVersion (sim.session, "Zelvo Sola 2", "Main program", {4, 9}, {4, 9}, texts);
    reportCurrentVersion (sim.session, "Zelvo Sola 2", "Main program", {4, 9}, {5, 1}, texts);

    const juce::StringArray expected{
        "Zelvo Sola 2 Main program is already up-to-date. (v4.9)",
        "Zelvo Sola 2 Main program version found (v4.9). Currently Zelvo Sola 2 is v(5.1)"};
    EXPECT_EQ (sim.console.getLines(), expected);
    EXPECT_EQ (texts.summaryText(), expected.joinIntoString ("\n") + "\n");
    EXPECT_TRUE (texts.failureText().isEmpty());
}

TEST (VersionReportTest, NewVersionVerdicts)
{
    SimulatedSession sim (speakerAt (3, "5.2"));
    UpdateResult texts;

    // The last three arguments are the expected, previous and read-back versions. The first call
    // reads back the expected 5.2; the second reads back the old 5.1.
    reportNewVersion (sim.session, texts, 1, "Zelvo Sola", "DSP Application", {5, 2}, {5, 1}, {5, 2});
    reportNewVersion (sim.session, texts, 1, "Zelvo Sola", "DSP Application", {5, 2}, {5, 1}, {5, 1});

    // Only recorded here: the update step, which knows whether the read-back can tell, judges.
    EXPECT_FALSE (texts.verdictMismatch);

    EXPECT_EQ (sim.console.getLines(),
               juce::StringArray ({"Zelvo Sola 1 New readout for DSP Application v5.2",
                                   "Zelvo Sola 1 updated from v5.1 to v5.2",
                                   "Zelvo Sola 1 New readout for DSP Application v5.1",
                                   "Zelvo Sola 1 update failed! Expected v5.2. But currently is v5.1"}));
    // Only the matching read-back reaches the summary, and only the mismatch reaches the failure
    // text.
    EXPECT_EQ (texts.summaryText(), "Zelvo Sola 1 updated from v5.1 to v5.2\n");
    EXPECT_EQ (texts.failureText(), "Zelvo Sola 1 update failed! Expected v5.2. But currently is v5.1\n");
}
} // namespace zelvo

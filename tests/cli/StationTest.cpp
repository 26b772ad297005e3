/*
 * Tests for the station command, which waits on a port for chains of devices, updates each chain
 * and appends one JSON line per chain to a record file. A scenario file describes the simulated
 * chains, and the existence of a plug file stands for a chain being plugged in. Each test starts
 * the tool as a process, waits for counts of phrases in its output, sends a signal, then checks
 * the exit code, the printed text and the record lines. The last test checks ChainIdentity
 * directly, with no process.
 */
#include "cli/StationSighting.h"
#include "tests/cli/StationScenario.h"

#include <gtest/gtest.h>

#include <map>

namespace zelvo
{
namespace
{
using namespace std::chrono_literals;
using namespace station_scenario;

// Keeps the record and output files that each station test shares, and the plug helpers that step
// a station through one chain.
class StationTest : public ZelvoUpdateProcessFixture
{
protected:
    /** Plugs the chain in (or out) and waits until the station has done with it. */
    void plugIn (const juce::File& plug, const juce::File& stationOutput, int chainsSoFar)
    {
        // Creating the plug file makes the scenario's chain present on the port, which the waiting
        // station picks up.
        ASSERT_TRUE (plug.create());
        // The phrase is printed once per chain, so waiting for one more than the chains so far
        // waits for this chain and not an earlier one; for example, the second plug-in with
        // chainsSoFar 1 waits for 2 occurrences.
        ASSERT_TRUE (waitForCount (stationOutput, "to be unplugged", chainsSoFar + 1))
            << stationOutput.loadFileAsString();
    }

    void unplug (const juce::File& plug, const juce::File& stationOutput, int chainsSoFar)
    {
        ASSERT_TRUE (plug.deleteFile());
        // The first wait message comes at start-up, so after the first unplug with chainsSoFar 1
        // the count to reach is 2.
        ASSERT_TRUE (waitForCount (stationOutput, "Waiting for a chain on", chainsSoFar + 1))
            << stationOutput.loadFileAsString();
    }

    const juce::File record = fileNamed ("records/station.jsonl");
    const juce::File output = fileNamed ("station.txt");
};
} // namespace

TEST_F (StationTest, UpdatesAndRecordsChainAfterChainAndStopsWhileWaitingWithZero)
{
    // The first chain is a controller at 3.8 and one loudspeaker, and laterChains holds a single
    // second chain of three devices, shown on the next plug.
    const auto plug = fileNamed ("plug-COM3");
    scenario.replaceWithText (R"({ "ports": ["COM1", "COM3"], "chainPort": "COM3", "pluggedWhile": "plug-COM3",
                                   "devices": )" +
                              listOf ({deck (1001, "3.8"), sola (2001, "4.8")}) + R"(,
                                   "laterChains": [ )" +
                              listOf ({deck (1002, "3.9"), sola (2002, "4.8", "5.1"), sola (2003, "4.9")}) + " ] }");

    const auto station = start ("station --port COM3 --record " + record.getFullPathName(), output);
    ASSERT_TRUE (waitUntilFileContains (output, "Waiting for a chain on COM3\n"));

    // First chain in, out, then the second chain in, so the stop below comes while the station
    // waits for that chain to be unplugged.
    plugIn (plug, output, 0);
    unplug (plug, output, 1);
    plugIn (plug, output, 1);

    // A stop while waiting for an unplug must end the station with exit code 0.
    station->sendSignal (SIGTERM);
    EXPECT_EQ (station->waitForExit (60s), 0) << output.loadFileAsString();

    const auto printed = output.loadFileAsString();
    EXPECT_TRUE (printed.contains (
        "Chain on COM3 finished: 0 Zelvo Deck serial 1001 (Main Application 3.8 -> 3.9); 1 Zelvo Sola serial 2001 "
        "(PIC app 4.8 -> 4.9, DSP Bootloader 1.2 -> 1.2, DSP Application 5.2 -> 5.2)\n"))
        << printed;
    EXPECT_TRUE (printed.endsWith ("Station on COM3 stopped\n")) << printed;
    // Each of the two chains is updated exactly once, so the phrase appears twice.
    EXPECT_EQ (countOf (printed, "Update - auto\n"), 2) << "each chain once";

    const auto lines = linesOf (record);
    ASSERT_EQ (lines.size(), 2) << record.loadFileAsString();
    const auto first = juce::JSON::parse (lines[0]);
    const auto second = juce::JSON::parse (lines[1]);

    for (const auto& line : {first, second})
    {
        EXPECT_EQ (line["command"].toString(), "station");
        EXPECT_EQ (line["outcome"].toString(), "finished");
        EXPECT_EQ (line["port"].toString(), "COM3");
        // The time must be a readable ISO 8601 value after the epoch.
        EXPECT_TRUE (juce::Time::fromISO8601 (line["time"].toString()).toMilliseconds() > 0) << line["time"].toString();
    }

    EXPECT_EQ ((int) deviceAt (first, 0)["serial"], 1001);
    EXPECT_EQ (componentsOf (deviceAt (first, 0)), juce::StringArray ("Zelvo Deck Main Application 3.8->3.9"));
    EXPECT_EQ ((int) deviceAt (first, 1)["serial"], 2001);
    EXPECT_TRUE (componentsOf (deviceAt (first, 1)).contains ("Zelvo Sola PIC app 4.8->4.9"));

    EXPECT_EQ ((int) deviceAt (second, 0)["serial"], 1002);
    // Controller 1002 already has 3.9, so its component line shows 3.9->3.9.
    EXPECT_EQ (componentsOf (deviceAt (second, 0)), juce::StringArray ("Zelvo Deck Main Application 3.9->3.9"));
    EXPECT_EQ ((int) deviceAt (second, 1)["serial"], 2002);
    EXPECT_EQ (componentsOf (deviceAt (second, 1)),
               juce::StringArray ({"Zelvo Sola PIC app 4.8->4.9", "Zelvo Sola DSP Bootloader 1.2->1.2",
                                   "Zelvo Sola DSP Application 5.1->5.2"}));
    EXPECT_EQ ((int) deviceAt (second, 2)["serial"], 2003);
}

TEST_F (StationTest, TwoStationsOnTwoPortsShareOneRecordWithoutLosingOrSplittingALine)
{
    // Three chains in turn on each port, each chain a controller and two loudspeakers behind.
    const auto chainsOn = [] (int firstSerial)
    {
        juce::StringArray chains;

        for (int turn = 0; turn < 3; ++turn)
        {
            // Serials step by ten per turn, so the second chain on COM3 is 3010, 3011 and 3012.
            const auto serial = firstSerial + 10 * turn;
            chains.add (listOf ({deck (serial, "3.8"), sola (serial + 1, "4.8"), sola (serial + 2, "4.8", "5.1")}));
        }

        return chains;
    };

    const auto com3 = chainsOn (3000), com4 = chainsOn (4000);
    scenario.replaceWithText (
        R"({ "ports": ["COM1", "COM3", "COM4"], "chainPort": "COM3", "pluggedWhile": "plug-COM3", "devices": )" +
        com3[0] + R"(, "laterChains": [ )" + com3[1] + ", " + com3[2] + R"( ],
             "otherChains": [ { "port": "COM4", "pluggedWhile": "plug-COM4", "devices": )" +
        com4[0] + R"(, "laterChains": [ )" + com4[1] + ", " + com4[2] + " ] } ] }");

    const auto output3 = fileNamed ("station-COM3.txt"), output4 = fileNamed ("station-COM4.txt");
    const auto json4 = fileNamed ("station-COM4.jsonl");
    const auto plug3 = fileNamed ("plug-COM3"), plug4 = fileNamed ("plug-COM4");
    const auto station3 = start ("station --port COM3 --record " + record.getFullPathName(), output3);
    // This station writes JSON lines to standard output and its text to standard error, so json4
    // and output4 can be checked apart; standard input comes from /dev/null.
    ZelvoUpdateProcess station4 ("exec \"$0\" station --port COM4 --json --record '" + record.getFullPathName() +
                                     "' < /dev/null > '" + json4.getFullPathName() + "' 2> '" +
                                     output4.getFullPathName() + "'",
                                 variables());
    ASSERT_TRUE (waitUntilFileContains (output3, "Waiting for a chain on COM3\n"));
    ASSERT_TRUE (waitUntilFileContains (output4, "Waiting for a chain on COM4\n"));

    // Both ports get each chain at the same moment, so the stations update and record side by side.
    for (int chain = 0; chain < 3; ++chain)
    {
        // Both plug files are created together, so both stations update and append to the record
        // at the same time.
        ASSERT_TRUE (plug3.create() && plug4.create());
        ASSERT_TRUE (waitForCount (output3, "to be unplugged", chain + 1)) << output3.loadFileAsString();
        ASSERT_TRUE (waitForCount (output4, "to be unplugged", chain + 1)) << output4.loadFileAsString();
        ASSERT_TRUE (plug3.deleteFile() && plug4.deleteFile());
        // The start-up wait message counts as one, so after chain N has been unplugged the count
        // is N + 2.
        ASSERT_TRUE (waitForCount (output3, "Waiting for a chain on", chain + 2));
        ASSERT_TRUE (waitForCount (output4, "Waiting for a chain on", chain + 2));
    }

    // Different signals on the two ports; both stations are waiting, so both must exit with 0.
    station3->sendSignal (SIGINT);
    station4.sendSignal (SIGTERM);
    EXPECT_EQ (station3->waitForExit (60s), 0);
    EXPECT_EQ (station4.waitForExit (60s), 0);

    std::map<juce::String, juce::StringArray> serialsByPort;
    const auto lines = linesOf (record);
    // Three chains on each of two ports give six lines; fewer means a line was lost.
    ASSERT_EQ (lines.size(), 6) << record.loadFileAsString();

    for (const auto& line : lines)
    {
        const auto parsed = juce::JSON::parse (line);
        // A line that does not parse as an object means two writes were mixed or one line was
        // split.
        ASSERT_TRUE (parsed.isObject()) << "a split line: " << line;
        EXPECT_EQ (parsed["outcome"].toString(), "finished") << line;
        ASSERT_EQ (parsed["devices"].size(), 3) << line;

        for (const auto& device : *parsed["devices"].getArray())
            serialsByPort[parsed["port"].toString()].add (device["serial"].toString());
    }

    // Serials in record order show every chain of the port, in the order it was plugged.
    EXPECT_EQ (serialsByPort["COM3"].joinIntoString (" "), "3000 3001 3002 3010 3011 3012 3020 3021 3022");
    EXPECT_EQ (serialsByPort["COM4"].joinIntoString (" "), "4000 4001 4002 4010 4011 4012 4020 4021 4022");

    // With --json, standard output holds the same lines as the record, one per chain.
    const auto printed = linesOf (json4);
    ASSERT_EQ (printed.size(), 3) << json4.loadFileAsString();

    for (const auto& line : printed)
        EXPECT_TRUE (lines.contains (line)) << line;
}

TEST_F (StationTest, AStopDuringAnUploadFinishesItAndRecordsTheChainAsInterrupted)
{
    // Holding UploadHEXPart until the release file exists keeps the upload running while the stop
    // arrives.
    const auto plug = fileNamed ("plug"), release = fileNamed ("release"), calls = fileNamed ("calls.log");
    scenario.replaceWithText (
        R"({ "ports": ["COM3"], "chainPort": "COM3", "pluggedWhile": "plug", "callLog": "calls.log",
                                   "hold": { "call": "UploadHEXPart", "untilFile": "release" }, "devices": )" +
        listOf ({deck (1001, "3.9"), sola (2001, "4.8", "5.1")}) + " }");

    const auto station = start ("station --port COM3 --record " + record.getFullPathName(), output);
    ASSERT_TRUE (waitUntilFileContains (output, "Waiting for a chain on COM3\n"));
    ASSERT_TRUE (plug.create());
    // A start in the call log shows that the upload has begun, so the signal lands during it.
    ASSERT_TRUE (waitUntilFileContains (calls, "UploadHEXStart("));
    station->sendSignal (SIGINT);
    ASSERT_TRUE (waitUntilFileContains (output, "Finishing the upload in progress before stopping\n"));
    // Releasing the held call lets the upload in progress end before the station stops.
    ASSERT_TRUE (release.create());

    // An interrupted run ends with 130, the shell convention of 128 plus SIGINT's number 2.
    EXPECT_EQ (station->waitForExit (60s), 130);
    // No loader upload may begin after the finished one.
    EXPECT_FALSE (calls.loadFileAsString().contains ("UploadLDRStart")) << "nothing started after the upload";

    const auto lines = linesOf (record);
    ASSERT_EQ (lines.size(), 1) << record.loadFileAsString();
    const auto line = juce::JSON::parse (lines[0]);
    EXPECT_EQ (line["outcome"].toString(), "interrupted");
    EXPECT_EQ ((int) line["exitCode"], 130);
    EXPECT_EQ (line["failureLines"][0].toString(),
               "Update interrupted after Zelvo Sola (1) PIC app; nothing was started after it. Run the update again "
               "to finish the chain.");
    EXPECT_EQ ((int) deviceAt (line, 1)["serial"], 2001);
    EXPECT_TRUE (componentsOf (deviceAt (line, 1)).contains ("Zelvo Sola PIC app 4.8->4.9"));
}

TEST_F (StationTest, AStopWhileAChainIsReadEndsAtOnceAndStillRecordsItsSpeakers)
{
    // The station's look reads both serial numbers; the update's first read of the controller is held.
    const auto plug = fileNamed ("plug"), calls = fileNamed ("calls.log");
    scenario.replaceWithText (
        R"({ "ports": ["COM3"], "chainPort": "COM3", "pluggedWhile": "plug", "callLog": "calls.log",
                                   "hold": { "call": "GetDeviceProperties", "nth": 3, "untilFile": "never" },
                                   "devices": )" +
        listOf ({deck (1001, "3.8"), sola (2001, "4.8")}) + " }");

    const auto station = start ("station --port COM3 --record " + record.getFullPathName(), output);
    ASSERT_TRUE (waitUntilFileContains (output, "Waiting for a chain on COM3\n"));
    ASSERT_TRUE (plug.create());
    ASSERT_TRUE (waitUntilFileContains (output, "Update - auto\n"));
    // Two refreshes of device 0 show that the station is past its look and inside the update when
    // the stop is sent.
    ASSERT_TRUE (waitForCount (calls, "RefreshData(0)", 2));
    station->sendSignal (SIGTERM);

    // The held read never returns, yet the station must end with 143 (128 plus SIGTERM's 15)
    // within 20 s.
    EXPECT_EQ (station->waitForExit (20s), 143) << "while the read is still held";
    EXPECT_FALSE (calls.loadFileAsString().contains ("Upload"));

    const auto lines = linesOf (record);
    ASSERT_EQ (lines.size(), 1) << record.loadFileAsString();
    const auto line = juce::JSON::parse (lines[0]);
    EXPECT_EQ (line["outcome"].toString(), "interrupted");
    EXPECT_EQ ((int) line["exitCode"], 143);
    // Serials from the look before the update are recorded even though the update never read the
    // chain.
    EXPECT_EQ ((int) deviceAt (line, 0)["serial"], 1001);
    EXPECT_EQ ((int) deviceAt (line, 1)["serial"], 2001);
}

TEST_F (StationTest, ARecordThatCannotBeWrittenStopsTheStationBeforeAnyDeviceIsTouched)
{
    scenario.replaceWithText (R"({ "ports": ["COM3"], "chainPort": "COM3", "callLog": "calls.log", "devices": )" +
                              listOf ({deck (1001, "3.8")}) + " }");
    // A directory passed as the record cannot be appended to, so the station must refuse it at
    // start-up.
    const auto folder = fileNamed ("a-folder");
    ASSERT_TRUE (folder.createDirectory());

    // runToEnd waits for the exit code; 2 marks a refused start.
    EXPECT_EQ (runToEnd ("station --port COM3 --record " + folder.getFullPathName(), output), 2);
    EXPECT_TRUE (output.loadFileAsString().contains ("The record file " + folder.getFullPathName() +
                                                     " cannot be used: it is not a regular file."))
        << output.loadFileAsString();
    // SetSerialPortIndex is absent from the call log, so no port was chosen and no device was
    // touched.
    EXPECT_FALSE (fileNamed ("calls.log").loadFileAsString().contains ("SetSerialPortIndex"));
}

TEST (ChainIdentity, TakesAnotherChainOnlyForSerialNumbersReallyRead)
{
    // Builds a sighting in which every device answered, with the count taken from the list, so a
    // missing serial stands for a failed read.
    const auto sighting = [] (std::vector<std::optional<int>> serials)
    {
        ChainSighting seen;
        seen.answered = true;
        seen.count = (int) serials.size();
        seen.serials = std::move (serials);
        return seen;
    };

    // After both reads the chain's serials are 1001, 2001, 2002: the second read fills only the
    // unknown middle slot, and 1009 does not replace the known 1001.
    ChainIdentity updated;
    updated.add (sighting ({1001, std::nullopt, 2002}));
    updated.add (sighting ({1009, 2001})); // a later read fills only what was unknown

    // Each row pairs a sighting with whether isOtherChain must call it another chain.
    const struct
    {
        ChainSighting seen;
        bool other;
    } rows[] = {
        {sighting ({1001, 2001, 2002}), false},
        {sighting ({1001, std::nullopt, std::nullopt}), false}, // reads that failed say nothing
        {sighting ({1001}), false},                             // fewer devices answer: not another chain
        {sighting ({}), false},
        {sighting ({1002, 2001, 2002}), true},         // another controller
        {sighting ({std::nullopt, 2001, 2003}), true}, // another loudspeaker
        {sighting ({1001, 2001, 2002, 2004}), true},   // a loudspeaker the chain did not have
        {sighting ({1001, 2001, 2002, std::nullopt}), false},
    };

    // The row index in the message shows which sighting failed.
    for (size_t i = 0; i < std::size (rows); ++i)
        EXPECT_EQ (updated.isOtherChain (rows[i].seen), rows[i].other) << "row " << i;
}
} // namespace zelvo

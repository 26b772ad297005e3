#include "host/AppLogger.h"
#include "host/FileLock.h"
#include "tests/cli/StationScenario.h"

#include <gtest/gtest.h>

namespace zelvo
{
namespace
{
using namespace std::chrono_literals;
using namespace station_scenario;

/** Each test makes one moment of a stop, a swap or a full disk happen where the record used to
    lie, by holding a call of the simulated chain until the test has acted. */
class StationTruthTest : public ZelvoUpdateProcessFixture
{
protected:
    /** A controller that is up to date and one loudspeaker whose PIC application is behind. */
    juce::String chainScenario (const juce::String& holds, const juce::String& laterChains = "[]")
    {
        return R"({ "ports": ["COM3"], "chainPort": "COM3", "pluggedWhile": "plug", "callLog": "calls.log",
                    "hold": )" +
               holds + R"(, "devices": )" + listOf ({deck (1001, "3.9"), sola (2001, "4.8")}) + R"(, "laterChains": )" +
               laterChains + " }";
    }

    static juce::String holdOf (const juce::String& call, int nth, const juce::String& untilFile)
    {
        return R"({ "call": ")" + call + R"(", "nth": )" + juce::String (nth) + R"(, "untilFile": ")" + untilFile +
               R"(" })";
    }

    juce::var onlyRecordLine() const
    {
        const auto lines = linesOf (record);
        return lines.size() == 1 ? juce::JSON::parse (lines[0]) : juce::var();
    }

    const juce::File record = fileNamed ("station.jsonl");
    const juce::File output = fileNamed ("station.txt");
    const juce::File calls = fileNamed ("calls.log");
    const juce::File plug = fileNamed ("plug");
};

// Calls of one chain of the scenario above, from the station's look that reads its serial
// numbers to the look after its update: the look reads 2 serial numbers, the update reads
// this many properties, then the look after it reads the serial numbers again.
constexpr int propertyReadsOfTheUpdate = 23;
constexpr int powerStatusCallsPerChain = 4;

// The first chain's refreshes: the look before the update, the update's four, then the look after
// it, whose refresh comes right before its serial number reads.
constexpr int refreshOfTheLookAfterTheUpdate = 6;
} // namespace

TEST_F (StationTruthTest, AStopBeforeAChainsFirstUploadNamesNoUploadOfTheChainBefore)
{
    // The second chain's first power status call is held.
    scenario.replaceWithText (chainScenario (holdOf ("GetPowerStatus", powerStatusCallsPerChain + 1, "never"),
                                             "[ " + listOf ({deck (1002, "3.9"), sola (2002, "4.8")}) + " ]"));
    const auto station = start ("station --port COM3 --record " + record.getFullPathName(), output);
    ASSERT_TRUE (waitUntilFileContains (output, "Waiting for a chain on COM3\n"));

    ASSERT_TRUE (plug.create());
    ASSERT_TRUE (waitForCount (output, "to be unplugged", 1)) << output.loadFileAsString();
    ASSERT_TRUE (plug.deleteFile());
    ASSERT_TRUE (waitForCount (output, "Waiting for a chain on", 2)) << output.loadFileAsString();
    ASSERT_TRUE (plug.create());
    // The chain is the station's from its first line on; its first upload comes after the held call.
    ASSERT_TRUE (waitForCount (output, "Chain found on COM3", 2));

    station->sendSignal (SIGTERM);
    EXPECT_EQ (station->waitForExit (30s), 143) << output.loadFileAsString();

    const auto lines = linesOf (record);
    ASSERT_EQ (lines.size(), 2) << record.loadFileAsString();
    const auto second = juce::JSON::parse (lines[1]);
    EXPECT_EQ (second["outcome"].toString(), "interrupted");
    EXPECT_EQ (second["failureLines"][0].toString(),
               "Update interrupted before any upload; nothing was written to the devices. Run the update again to "
               "finish the chain.");
    EXPECT_EQ ((int) deviceAt (second, 1)["serial"], 2002);
}

TEST_F (StationTruthTest, AStopRightAfterAChainsUpdateRecordsItAsItEnded)
{
    // The look after the update (its first serial number read) is held until the stop has come.
    scenario.replaceWithText (chainScenario (holdOf ("GetDeviceProperties", 2 + propertyReadsOfTheUpdate + 1, "go")));
    const auto station = start ("station --port COM3 --json --record " + record.getFullPathName(), output);
    ASSERT_TRUE (waitUntilFileContains (output, "Waiting for a chain on COM3\n"));
    ASSERT_TRUE (plug.create());
    ASSERT_TRUE (waitForCount (calls, "RefreshData(", refreshOfTheLookAfterTheUpdate));

    station->sendSignal (SIGTERM);
    ASSERT_TRUE (waitUntilFileContains (output, "Stopping once this run's result is written\n"));
    ASSERT_TRUE (fileNamed ("go").create());

    EXPECT_EQ (station->waitForExit (30s), 0) << output.loadFileAsString();
    const auto line = onlyRecordLine();
    EXPECT_EQ (line["outcome"].toString(), "finished") << record.loadFileAsString();
    EXPECT_EQ ((int) line["exitCode"], 0);
    EXPECT_EQ (countOf (output.loadFileAsString(), "{\"command\": \"station\""), 1) << "one document";
}

TEST_F (StationTruthTest, UpdateWithJsonPrintsOneDocumentWhateverTheMomentOfTheSignal)
{
    // The handle's release after the document is held until the signal has come.
    scenario.replaceWithText (chainScenario (holdOf ("DeleteHandle", 1, "go")));
    ASSERT_TRUE (plug.create());
    const auto json = fileNamed ("update.json");
    ZelvoUpdateProcess update ("exec \"$0\" update --yes --json --port COM3 < /dev/null > '" + json.getFullPathName() +
                                   "' 2> '" + output.getFullPathName() + "'",
                               variables());
    ASSERT_TRUE (waitUntilFileContains (json, "\"outcome\""));

    update.sendSignal (SIGTERM);
    ASSERT_TRUE (waitUntilFileContains (output, "Stopping once this run's result is written\n"));
    ASSERT_TRUE (fileNamed ("go").create());

    EXPECT_EQ (update.waitForExit (30s), 0) << output.loadFileAsString();
    const auto printed = json.loadFileAsString();
    EXPECT_EQ (countOf (printed, "\"command\": \"update\""), 1) << printed;
    EXPECT_EQ (juce::JSON::parse (printed)["outcome"].toString(), "finished") << printed;
}

TEST_F (StationTruthTest, AChainSwappedRightAfterItsRunIsNotRecordedUnderTheNextAndIsUpdatedInItsTurn)
{
    // A bench with a fixed controller: the loudspeaker behind it is swapped while the look after
    // the update reads the serial numbers (one read sees the chain unplugged, the next the new one).
    const auto afterLook = 2 + propertyReadsOfTheUpdate + 1;
    scenario.replaceWithText (chainScenario ("[ " + holdOf ("GetDeviceProperties", afterLook, "unplugged") + ", " +
                                                 holdOf ("GetDeviceProperties", afterLook + 1, "replugged") + " ]",
                                             "[ " + listOf ({deck (1001, "3.9"), sola (2222, "4.8")}) + " ]"));
    const auto station = start ("station --port COM3 --record " + record.getFullPathName(), output);
    ASSERT_TRUE (waitUntilFileContains (output, "Waiting for a chain on COM3\n"));
    ASSERT_TRUE (plug.create());
    ASSERT_TRUE (waitForCount (calls, "RefreshData(", refreshOfTheLookAfterTheUpdate));
    ASSERT_TRUE (plug.deleteFile());
    ASSERT_TRUE (fileNamed ("unplugged").create());
    ASSERT_TRUE (waitForCount (calls, "GetDeviceProperties(", afterLook));
    ASSERT_TRUE (plug.create());
    ASSERT_TRUE (fileNamed ("replugged").create());

    ASSERT_TRUE (waitForCount (output, "to be unplugged", 2)) << output.loadFileAsString();
    station->sendSignal (SIGTERM);
    EXPECT_EQ (station->waitForExit (30s), 0);

    const auto lines = linesOf (record);
    ASSERT_EQ (lines.size(), 2) << record.loadFileAsString();
    const auto first = juce::JSON::parse (lines[0]), second = juce::JSON::parse (lines[1]);
    EXPECT_EQ ((int) deviceAt (first, 1)["serial"], 2001);
    EXPECT_EQ ((int) deviceAt (first, 1)["serialLater"], 2222);
    EXPECT_TRUE ((bool) first["chainChanged"]);
    EXPECT_EQ (second["outcome"].toString(), "finished");
    EXPECT_EQ ((int) deviceAt (second, 1)["serial"], 2222);
    EXPECT_TRUE (componentsOf (deviceAt (second, 1)).contains ("Zelvo Sola PIC app 4.8->4.9"));
}

TEST_F (StationTruthTest, ARecordWithoutRoomIsRefusedBeforeAnyDeviceIsTouchedAndWrittenNothing)
{
    scenario.replaceWithText (chainScenario ("[]"));
    const std::string earlier (10000, 'x');
    ASSERT_TRUE (record.replaceWithData (earlier.data(), earlier.size()));

    // A file size limit of 50 KiB leaves the record less than the 64 KiB a station needs.
    ZelvoUpdateProcess station ("ulimit -f 100; exec \"$0\" station --port COM3 --record '" + record.getFullPathName() +
                                    "' < /dev/null > '" + output.getFullPathName() + "' 2>&1",
                                variables());
    EXPECT_EQ (station.waitForExit (30s), 2) << output.loadFileAsString();
    EXPECT_TRUE (output.loadFileAsString().contains ("cannot be used: only ")) << output.loadFileAsString();
    EXPECT_EQ (record.getSize(), (juce::int64) earlier.size());
    EXPECT_FALSE (calls.loadFileAsString().contains ("SetSerialPortIndex"));
}

TEST_F (StationTruthTest, ALineThatDoesNotFitLeavesNoFragmentAndTheNextStationsLineStandsAlone)
{
    scenario.replaceWithText (chainScenario ("[]"));
    ZelvoUpdateProcess station ("ulimit -f 200; exec \"$0\" station --port COM3 --record '" + record.getFullPathName() +
                                    "' < /dev/null > '" + output.getFullPathName() + "' 2>&1",
                                variables());
    ASSERT_TRUE (waitUntilFileContains (output, "Waiting for a chain on COM3\n"));

    // Another writer cut its line short and left the file 50 bytes below the station's limit.
    const std::string fragment (200 * 512 - 50, 'f');
    ASSERT_TRUE (record.replaceWithData (fragment.data(), fragment.size()));
    ASSERT_TRUE (plug.create());

    EXPECT_EQ (station.waitForExit (30s), 1) << output.loadFileAsString();
    EXPECT_TRUE (output.loadFileAsString().contains ("Could not append to the record file " + record.getFullPathName() +
                                                     " (File too large)"))
        << output.loadFileAsString();
    EXPECT_EQ (record.getSize(), (juce::int64) fragment.size()) << "no part of the line is left";

    // Room again: the next station's line starts on a line of its own.
    ASSERT_TRUE (plug.deleteFile());
    const auto next = start ("station --port COM3 --record " + record.getFullPathName(), output);
    ASSERT_TRUE (waitUntilFileContains (output, "Waiting for a chain on COM3\n"));
    ASSERT_TRUE (plug.create());
    ASSERT_TRUE (waitUntilFileContains (output, "to be unplugged"));
    next->sendSignal (SIGTERM);
    EXPECT_EQ (next->waitForExit (30s), 0);

    const auto lines = linesOf (record);
    ASSERT_EQ (lines.size(), 2);
    EXPECT_EQ (lines[0], juce::String (fragment));
    EXPECT_EQ (juce::JSON::parse (lines[1])["outcome"].toString(), "finished") << lines[1];
}
} // namespace zelvo

namespace zelvo
{
TEST_F (StationTruthTest, ALogLockThatIsNeverFreeSlowsTheToolOnlyOnce)
{
    scenario.replaceWithText (chainScenario ("[]"));
    ASSERT_TRUE (plug.create());
    ASSERT_TRUE (logFile().getParentDirectory().createDirectory());

    // Another process holds the log's lock for good (stopped in a debugger, say).
    const ScopedFileLock otherInstance (AppLogger::lockFileFor (logFile()), 0);
    ASSERT_TRUE (otherInstance.isLocked());
    const auto start = std::chrono::steady_clock::now();

    EXPECT_EQ (runToEnd ("status --port COM3", output), 3) << output.loadFileAsString();

    // Each of its dozens of lines used to wait 2 s for the lock; now only the first does.
    EXPECT_LT (std::chrono::steady_clock::now() - start, 15s);
    const auto log = logFile().loadFileAsString();
    EXPECT_EQ (countOf (log, "was not free within 2.0 s"), 1) << log;
    EXPECT_TRUE (log.contains ("zelvo-update status --port COM3\r\n")) << log;
    EXPECT_TRUE (log.contains ("ZelvoInterface revision")) << log;
}
} // namespace zelvo

#include "tests/cli/StationScenario.h"

#include <gtest/gtest.h>

#include <iterator>
#include <map>

namespace zelvo
{
namespace
{
using namespace std::chrono_literals;
using namespace station_scenario;

/** One upload of the test's chain: how the call log shows it and how the record names it. */
struct ChainUpload
{
    const char* start;     ///< the beginning of its start call's line
    const char* end;       ///< the beginning of its end call's line
    const char* readBack;  ///< the read of its new version's minor: the read-back's last call
    const char* named;     ///< as the interrupted line names it
    const char* component; ///< as the record's component entry names it
};

// A controller on 3.8 and two loudspeakers, one with its PIC application behind, one with its
// DSP application behind: an LDR upload with the controller's restart and the chain's
// rediscovery, a HEX upload, another LDR upload, each with its reboot wait and (bootReads) a
// boot wait in its read-back.
const ChainUpload chainUploads[] = {
    {"UploadLDRStart(0, ", "UploadLDREnd()", "GetDeviceProperties(0, 2, 1)", "Zelvo Deck (0) Main Application",
     "Zelvo Deck Main Application"},
    {"UploadHEXStart(1, 0)", "UploadHEXEnd(0)", "GetDeviceProperties(1, 2, 1)", "Zelvo Sola (1) PIC app",
     "Zelvo Sola PIC app"},
    {"UploadLDRStart(2, ", "UploadLDREnd()", "GetDeviceProperties(2, 4, 1)", "Zelvo Sola (2) DSP Application",
     "Zelvo Sola DSP Application"},
};
constexpr int uploadCount = (int) std::size (chainUploads);

/** The station's pause between two looks, as the call log shows it. */
const juce::String lookPause = "ClockWait(2000) -> 0";

/** The end of the chain's last upload, as the call log shows it. */
const juce::String lastUploadEnd = juce::String (chainUploads[uploadCount - 1].end) + " -> 0";

#if defined(__SANITIZE_THREAD__)
// Under ThreadSanitizer the tool's signals go through the sanitizer's own delivery: in one run
// of 352 stops a SIGTERM sent while a call was held was never acted on (never in the normal
// build's runs). There a stop not answered within 10 s is sent once more, and said.
constexpr bool signalsMayGetLost = true;
#else
constexpr bool signalsMayGetLost = false;
#endif

/** The shards split the stop points, so ctest runs them side by side and each stays well inside
    its time limit. */
constexpr int shards = 4;

int lastIndexOf (const juce::StringArray& lines, const juce::String& line)
{
    for (int index = lines.size() - 1; index >= 0; --index)
        if (lines[index] == line)
            return index;

    return -1;
}

/** Where the station's first two look pauses after the chain's last upload are in the calls (-1
    while there are none). */
struct PausesAfterTheUploads
{
    int first = -1, second = -1;
};

PausesAfterTheUploads pausesAfterTheUploads (const juce::StringArray& calls)
{
    PausesAfterTheUploads pauses;
    const auto uploadsEnded = lastIndexOf (calls, lastUploadEnd);

    if (countOf (calls.joinIntoString ("\n"), lastUploadEnd) != 2) // the controller's and the DSP's
        return pauses;

    pauses.first = calls.indexOf (lookPause, false, uploadsEnded + 1);

    if (pauses.first >= 0)
        pauses.second = calls.indexOf (lookPause, false, pauses.first + 1);

    return pauses;
}

juce::String callNameOf (const juce::String& line)
{
    return line.upToFirstOccurrenceOf ("(", false, false);
}

bool isUploadStart (const juce::String& line)
{
    return line.startsWith ("UploadHEXStart(") || line.startsWith ("UploadLDRStart(");
}

/** What a call log shows of the chain's uploads. */
struct UploadsInLog
{
    int started = 0;                        ///< uploads started (in the chain's order)
    int readBack = 0;                       ///< of them, those that ended and were read back, counted from the first
    juce::String problems;                  ///< an upload started out of order, cut or not read back
    std::vector<int> readBackReads;         ///< per upload started: the reads of its new version after its end
    std::vector<std::pair<int, int>> spans; ///< per upload started: its start call and its last read-back read
};

/** Follows each upload from its start to its end and counts the reads of its new version up to
    the next start. It counts as read back once it has as many reads as the unstopped run needed
    (empty readsNeeded: one). */
UploadsInLog uploadsIn (const juce::StringArray& calls, const std::vector<int>& readsNeeded = {})
{
    UploadsInLog found;

    for (int line = 0; line < calls.size(); ++line)
    {
        if (!isUploadStart (calls[line]))
            continue;

        const auto index = found.started++;

        if (index >= uploadCount || !calls[line].startsWith (chainUploads[index].start))
        {
            found.problems << "upload " << (index + 1) << " is not the chain's: " << calls[line] << "\n";
            break;
        }

        const auto& upload = chainUploads[index];
        int end = line + 1;

        while (end < calls.size() && !calls[end].startsWith (upload.end) && !isUploadStart (calls[end]))
            ++end;

        if (end == calls.size() || !calls[end].startsWith (upload.end))
        {
            found.problems << "cut: " << upload.named << " started (call " << line << ") and never ended\n";
            continue;
        }

        if (!calls[end].endsWith ("-> 0"))
            found.problems << upload.named << " ended with a failure: " << calls[end] << "\n";

        int reads = 0, lastRead = end;

        for (int after = end + 1; after < calls.size() && !isUploadStart (calls[after]); ++after)
        {
            if (calls[after].startsWith (upload.readBack))
            {
                ++reads;
                lastRead = after;
            }
        }

        found.readBackReads.push_back (reads);
        found.spans.emplace_back (line, lastRead);
        const auto needed = index < (int) readsNeeded.size() ? readsNeeded[(size_t) index] : 1;

        if (reads < needed)
            found.problems << upload.named << " ended but was not read back (" << reads << " of " << needed
                           << " reads)\n";
        else if (found.readBack == index)
            ++found.readBack;
    }

    return found;
}

/** The stop points of an unstopped run's calls: every call, where the same call repeats (an
    upload's parts, a reboot wait's steps) its first and its last. */
std::vector<int> stopPointsOf (const juce::StringArray& calls)
{
    std::vector<int> points;

    for (int first = 0; first < calls.size();)
    {
        int last = first;

        while (last + 1 < calls.size() && calls[last + 1] == calls[first])
            ++last;

        points.push_back (first);

        if (last > first)
            points.push_back (last);

        first = last + 1;
    }

    return points;
}

/** What the record must say of a stop at a call of the unstopped run. */
struct ExpectedRecord
{
    bool recorded = false; ///< the station had taken the chain
    bool finished = false; ///< the chain's update had returned
    int readBack = 0;      ///< the uploads read back when interrupted
};

/** Before the station takes the chain (its look that reads the serial numbers has ended) a stop
    records nothing; once the update has returned (its last upload read back), the chain is
    recorded as finished; in between it is interrupted, after the upload in progress or the last
    one read back. */
ExpectedRecord expectedRecordAt (int point, int chainTaken, const UploadsInLog& unstopped)
{
    ExpectedRecord expected;
    expected.recorded = point >= chainTaken;
    expected.finished = point > unstopped.spans.back().second;

    for (const auto& [start, lastRead] : unstopped.spans)
        if (point >= start)
            ++expected.readBack;

    return expected;
}

juce::String interruptedLineAfter (int uploadsReadBack)
{
    const auto where = uploadsReadBack == 0 ? juce::String ("before any upload; nothing was written to the devices")
                                            : juce::String ("after ") + chainUploads[uploadsReadBack - 1].named +
                                                  "; nothing was started after it";
    return "Update interrupted " + where + ". Run the update again to finish the chain.";
}

/** The components a record line gives as updated, in its order. */
juce::StringArray updatedComponentsOf (const juce::var& record)
{
    juce::StringArray names;

    if (const auto* devices = record["devices"].getArray())
        for (const auto& device : *devices)
            if (const auto* components = device["components"].getArray())
                for (const auto& component : *components)
                    if (component["action"].toString() == "updated")
                        names.add (component["name"].toString());

    return names;
}

/** What a run of the station left. */
struct StationRun
{
    std::optional<int> exitCode;
    juce::String console;        ///< its console lines (standard error, with --json)
    juce::StringArray documents; ///< the JSON lines on standard output
    juce::StringArray records;   ///< the record file's lines
    juce::StringArray calls;     ///< the simulated chain's call log
    juce::String stopNotReached; ///< set when the held call was never reached
};

/** The station on a chain of three devices, stopped by a signal while one call of the chain (a
    library call or a wait of the virtual clock) is held. */
class StationStopTest : public ZelvoUpdateProcessFixture, public ::testing::WithParamInterface<int>
{
protected:
    juce::String chainScenario (const juce::String& hold) const
    {
        return R"({ "ports": ["COM3"], "chainPort": "COM3", "callLog": "calls.log", "logClockWaits": true,
                    "bootReads": 1, "hold": )" +
               hold + R"(, "devices": )" +
               listOf ({deck (1001, "3.8"), sola (2001, "4.8"), sola (2002, "4.9", "5.1")}) + " }";
    }

    /** Starts the station on the scenario with the hold ("[]" for none), from fresh files. */
    std::unique_ptr<ZelvoUpdateProcess> startStation (const juce::String& hold)
    {
        for (const auto& file : {callLog, record, documents, console, held, release})
            file.deleteFile();

        scenario.replaceWithText (chainScenario (hold));
        return std::make_unique<ZelvoUpdateProcess> (
            "exec \"$0\" station --port COM3 --json --record '" + record.getFullPathName() + "' < /dev/null > '" +
                documents.getFullPathName() + "' 2> '" + console.getFullPathName() + "'",
            variables());
    }

    StationRun whatItLeft (std::optional<int> exitCode) const
    {
        StationRun run;
        run.exitCode = exitCode;
        run.console = console.loadFileAsString();
        run.documents = linesOf (documents);
        run.records = linesOf (record);
        run.calls = linesOf (callLog);
        return run;
    }

    /** The run without a stop, ended by a signal once the station has looked at the updated
        chain twice after recording it. Its calls up to the end of the first of those looks are
        the chain's. */
    StationRun unstoppedRun()
    {
        const auto station = startStation ("[]");

        if (!waitUntilWritten ([this] { return pausesAfterTheUploads (linesOf (callLog)).second >= 0; }))
            return whatItLeft (std::nullopt);

        station->sendSignal (SIGTERM);
        return whatItLeft (station->waitForExit (60s));
    }

    /** Holds the nth call of that name, sends the signal once it is held, lets the call go on
        once the station has answered the signal (it ended, or it says who ends the run), and
        waits for the station's end. */
    StationRun stoppedRun (const juce::String& call, int nth, int signalNumber)
    {
        const auto station = startStation (R"({ "call": ")" + call + R"(", "nth": )" + juce::String (nth) +
                                           R"(, "untilFile": "release", "heldFile": "held" })");
        const auto ended = [&station] { return station->waitForExit (0ms).has_value(); };

        if (!waitUntilWritten ([&] { return held.exists() || ended(); }) || !held.exists())
        {
            auto run = whatItLeft (station->waitForExit (60s));
            run.stopNotReached = "the held call was never reached";
            return run;
        }

        const auto answeredSignal = [&]
        {
            const auto lines = console.loadFileAsString();
            return ended() || lines.contains ("Finishing the upload in progress before stopping\n") ||
                   lines.contains ("Stopping once this run's result is written\n");
        };

        station->sendSignal (signalNumber);
        bool answered = waitUntilWritten (answeredSignal, signalsMayGetLost ? 10s : 60s);

        if (!answered && signalsMayGetLost)
        {
            std::printf ("[ stop points ] %s: the signal was not answered within 10 s, sent again\n", call.toRawUTF8());
            station->sendSignal (signalNumber);
            answered = waitUntilWritten (answeredSignal);
        }

        release.create();
        auto run = whatItLeft (station->waitForExit (60s));

        if (!answered)
            run.stopNotReached = "the station did not answer the signal while the call was held";

        return run;
    }

    const juce::File callLog = fileNamed ("calls.log");
    const juce::File record = fileNamed ("station.jsonl");
    const juce::File documents = fileNamed ("documents.jsonl");
    const juce::File console = fileNamed ("console.txt");
    const juce::File held = fileNamed ("held");
    const juce::File release = fileNamed ("release");
};

/** Checks one stopped run against its call log: the record tells what reached the devices. */
void expectTheRecordAgreesWithTheCalls (const StationRun& run, const UploadsInLog& uploads, int signalNumber)
{
    EXPECT_TRUE (uploads.problems.isEmpty()) << uploads.problems;
    EXPECT_EQ (uploads.readBack, uploads.started) << "every upload that started was completed and read back";

    // Exactly one record line for a chain the station took, none for one it had not yet taken;
    // the same line on standard output.
    const bool chainTaken = run.console.contains ("Chain found on COM3: 3 devices\n");
    ASSERT_EQ (run.records.size(), chainTaken ? 1 : 0) << run.records.joinIntoString ("\n");
    EXPECT_EQ (run.documents, run.records);
    EXPECT_EQ (countOf (run.console, "Chain on COM3 "), run.records.size()) << "one result line per record line";

    if (!chainTaken)
    {
        EXPECT_EQ (uploads.started, 0);
        EXPECT_EQ (run.exitCode, 0) << "a station stopped while it waits ends with 0";
        EXPECT_TRUE (run.console.contains ("Station on COM3 stopped\n"));
        return;
    }

    const auto line = juce::JSON::parse (run.records[0]);
    const auto outcome = line["outcome"].toString();
    EXPECT_EQ (run.exitCode, (int) line["exitCode"]) << "the exit code is the one the record names";
    EXPECT_EQ (updatedComponentsOf (line).size(), uploads.readBack) << run.records[0];

    for (int upload = 0; upload < uploads.readBack; ++upload)
        EXPECT_EQ (updatedComponentsOf (line)[upload], chainUploads[upload].component);

    if (outcome == "finished")
    {
        EXPECT_EQ (uploads.readBack, uploadCount) << "finished, yet not every upload ended and was read back";
        EXPECT_EQ ((int) line["exitCode"], 0);
    }
    else if (outcome == "interrupted")
    {
        EXPECT_EQ (line["failureLines"][0].toString(), interruptedLineAfter (uploads.readBack));
        EXPECT_EQ ((int) line["exitCode"], 128 + signalNumber);
    }
    else
    {
        ADD_FAILURE() << "outcome " << outcome << ": the chain neither finished nor was interrupted";
    }
}
} // namespace

// A stop at every call of one chain's run at the station, and at every wait of its virtual
// clock: before the first look, during each look, in each upload, between the uploads, during
// each reboot and boot wait, after the update returned, after the record was written. Each stop
// point is a call of the unstopped run's log (the first and last of a repeated one), held until
// the station has answered the signal; SIGTERM and SIGINT take turns.
TEST_P (StationStopTest, EveryStopPointOfAChainIsRecordedAsTheCallsShowIt)
{
    const auto unstopped = unstoppedRun();
    ASSERT_EQ (unstopped.exitCode, 0) << unstopped.console;
    ASSERT_EQ (unstopped.records.size(), 1);
    ASSERT_EQ (juce::JSON::parse (unstopped.records[0])["outcome"].toString(), "finished") << unstopped.records[0];
    const auto reference = uploadsIn (unstopped.calls);
    ASSERT_EQ (reference.readBack, uploadCount) << reference.problems << unstopped.calls.joinIntoString ("\n");
    ASSERT_TRUE (reference.problems.isEmpty()) << reference.problems;

    // The chain's calls: up to the end of the look after the first pause that follows the record.
    const auto pauses = pausesAfterTheUploads (unstopped.calls);
    ASSERT_GT (pauses.second, pauses.first);
    juce::StringArray chainCalls;

    for (int line = 0; line < pauses.second; ++line)
        chainCalls.add (unstopped.calls[line]);

    // The station takes the chain once the look that reads the serial numbers of its three devices has ended.
    const auto chainTaken = chainCalls.indexOf ("GetDeviceProperties(2, 6, 0) -> 0") + 1;
    ASSERT_GT (chainTaken, 0);
    ASSERT_LT (chainTaken, reference.spans.front().first);

    const auto points = stopPointsOf (chainCalls);
    std::map<juce::String, int> seen;
    std::vector<int> nthOfCall; // per call of the chain: how many of its name have been made, itself included

    for (const auto& line : chainCalls)
        nthOfCall.push_back (++seen[callNameOf (line)]);

    int ran = 0;

    for (size_t index = (size_t) GetParam(); index < points.size(); index += shards)
    {
        const auto point = points[index];
        const auto signalNumber = (index / (size_t) shards) % 2 == 0 ? SIGTERM : SIGINT;
        const auto call = callNameOf (chainCalls[point]);
        const auto nth = nthOfCall[(size_t) point];
        const auto where = "stop at call " + juce::String (point) + " of " + juce::String (chainCalls.size()) + ": " +
                           chainCalls[point] + " (" + call + " number " + juce::String (nth) + "), " +
                           (signalNumber == SIGTERM ? "SIGTERM" : "SIGINT");
        SCOPED_TRACE (where.toStdString());

        const auto run = stoppedRun (call, nth, signalNumber);
        ++ran;
        ASSERT_TRUE (run.stopNotReached.isEmpty()) << run.stopNotReached << "\n" << run.console;

        // Up to the held call the run is the unstopped one, so the stop came where it should.
        ASSERT_GE (run.calls.size(), point);

        for (int line = 0; line < point; ++line)
            ASSERT_EQ (run.calls[line], chainCalls[line]) << "call " << line;

        const auto uploads = uploadsIn (run.calls, reference.readBackReads);
        expectTheRecordAgreesWithTheCalls (run, uploads, signalNumber);

        // And the run went as a stop at that moment must go.
        const auto expected = expectedRecordAt (point, chainTaken, reference);
        EXPECT_EQ (run.records.size(), expected.recorded ? 1 : 0);

        if (expected.recorded && run.records.size() == 1)
        {
            const auto line = juce::JSON::parse (run.records[0]);
            EXPECT_EQ (line["outcome"].toString(), juce::String (expected.finished ? "finished" : "interrupted"));
            EXPECT_EQ (uploads.readBack, expected.finished ? uploadCount : expected.readBack);
        }

        if (::testing::Test::HasFailure())
        {
            ADD_FAILURE() << "console:\n"
                          << run.console << "\ncalls after the stop point:\n"
                          << run.calls.joinIntoString ("\n", point).getLastCharacters (4000);
            return;
        }
    }

    EXPECT_GT (ran, 0);
    std::printf ("[ stop points ] %d of %d stop points at %d calls of the chain\n", ran, (int) points.size(),
                 chainCalls.size());
}

INSTANTIATE_TEST_SUITE_P (Shards, StationStopTest, ::testing::Range (0, shards));
} // namespace zelvo

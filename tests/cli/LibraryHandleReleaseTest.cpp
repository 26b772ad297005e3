/*
 * Runs runOnChain and runStation in-process against a fresh SimulatedChain for each of six ways a
 * run can end: a full status, a port the library does not list, no devices answering, and
 * GetHandle failing. For each run the chain's call log must begin with GetHandle. It must also
 * contain DeleteHandle exactly the expected number of times, and DeleteHandle must be the last
 * call whenever it appears.
 */
#include "cli/CommandLineRun.h"
#include "cli/Station.h"
#include "sim/core/SimulatedChain.h"
#include "tests/TemporaryHome.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace zelvo
{
namespace
{
/** Keeps the console's log lines of the in-process runs out of the test output. */
class SilentLogger final : public juce::Logger
{
    // Every message is dropped.
    void logMessage (const juce::String&) override {}
};

const char* const chainOnCom3 = R"({ "ports": ["COM1", "COM3"], "chainPort": "COM3",
    "devices": [{ "deviceId": 5, "platformVersion": "1.0", "appVersion": "3.9" }] })";
// The chain hangs on COM9, which is not among the listed ports, so no device answers and status
// ends with exit code 4.
const char* const nothingAnswers = R"({ "ports": ["COM1", "COM3"], "chainPort": "COM9", "devices": [] })";
// GetHandle fails, so there is no handle to delete and the expected count is 0.
const char* const noHandle = R"({ "ports": ["COM1", "COM3"], "chainPort": "COM3",
    "faults": [ { "call": "GetHandle", "error": "No USB driver" } ] })";

enum class Runs
{
    command,
    station
};

struct HandleCase
{
    const char* name;
    Runs runs;
    const char* scenario;
    const char* arguments;
    int exitCode;
    int deletes; // DeleteHandle calls, each the last call of the run
};

// Exit code 2 goes with a port the library does not list, and 4 with no devices or no handle.
const HandleCase handleCases[] = {
    {"StatusRunsToItsEnd", Runs::command, chainOnCom3, "status --port COM3", 0, 1},
    {"UnknownPortEndsBeforeTheSearch", Runs::command, chainOnCom3, "status --port COM9", 2, 1},
    {"NoDevicesFound", Runs::command, nothingAnswers, "status", 4, 1},
    {"NoHandleToDelete", Runs::command, noHandle, "status", 4, 0},
    {"StationOnAPortTheLibraryDoesNotList", Runs::station, chainOnCom3, "station --port COM9", 2, 1},
    {"StationWithoutAHandle", Runs::station, noHandle, "station --port COM3", 4, 0},
};

int runOn (SimulatedChain& chain, const HandleCase& c)
{
    SimulatedDeviceLibrary library (chain, true);
    VirtualClock clock;
    // Temporary streams take the JSON and console output that would otherwise go to standard
    // output and error. They are closed after the run.
    auto* json = std::tmpfile();
    auto* lines = std::tmpfile();
    // No quote characters are given, so every space separates tokens.
    const auto options = parseCommandLine (juce::StringArray::fromTokens (c.arguments, " ", {}));
    const auto exitCode = c.runs == Runs::command ? runOnChain (options, library, clock, {json, lines})
                                                  : runStation (options, library, clock, {json, lines}, nullptr);
    std::fclose (json);
    std::fclose (lines);
    return exitCode;
}
} // namespace

// However the command line and the station end, the handle they opened is deleted once, last.
TEST (LibraryHandleRelease, EveryWayARunEndsDeletesTheHandleOnceAtTheEnd)
{
    TemporaryHome home;
    SilentLogger silent;
    // The silent logger is installed for the runs and removed at the end of the test.
    juce::Logger::setCurrentLogger (&silent);

    for (const auto& c : handleCases)
    {
        SCOPED_TRACE (c.name);
        const auto parsed = Scenario::fromJson (c.scenario);
        ASSERT_EQ (parsed.error, juce::String());
        // A new chain for each case, so its call log holds only this run's calls.
        SimulatedChain chain (parsed.scenario);

        EXPECT_EQ (runOn (chain, c), c.exitCode);

        const auto calls = chain.callNames();
        // GetHandle must be the first call, even in the cases where it fails.
        EXPECT_EQ (calls.indexOf ("GetHandle"), 0);
        // DeleteHandle must be the last call exactly when the case expects at least one delete.
        EXPECT_EQ (calls[calls.size() - 1] == "DeleteHandle", c.deletes > 0) << "the last call";
        int deletes = 0;

        // Counting every DeleteHandle also catches a second delete that comes before the last
        // call.
        for (const auto& call : calls)
            deletes += call == "DeleteHandle" ? 1 : 0;

        EXPECT_EQ (deletes, c.deletes) << calls.joinIntoString (" ");
    }

    juce::Logger::setCurrentLogger (nullptr);
}
} // namespace zelvo

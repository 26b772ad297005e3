/*
 * Checks buildReportSummary against simulated chains described in JSON, including faults injected
 * into the nth call of a library function. Each case pins the full text, so it shows where the
 * summary stops. A failing count or property read ends it with one error line, while an unknown
 * device ID prints a line and moves on to the next device.
 */
#include "report/ReportSummary.h"

#include "sim/core/SimulatedChain.h"

#include <gtest/gtest.h>

namespace zelvo
{
namespace
{
// Every expected text, error cases included, begins with this heading.
const juce::String header ("-------------------- Report Summary --------------------\n\n");

struct SummaryCase
{
    const char* name;
    const char* devicesAndFaults; // the scenario's "devices" and "faults" members
    juce::String expected;
};

// googletest prints a case by its name in failure messages instead of dumping the struct.
void PrintTo (const SummaryCase& c, std::ostream* os)
{
    *os << c.name;
}

class ReportSummaryTest : public ::testing::TestWithParam<SummaryCase>
{
};

TEST_P (ReportSummaryTest, ListsTheChainAsTheLibraryReportsIt)
{
    // The case's members are spliced into a scenario on COM3, the chain's own port.
    const auto json =
        juce::String (R"({ "ports": ["COM3"], "chainPort": "COM3", )") + GetParam().devicesAndFaults + " }";
    const auto parsed = Scenario::fromJson (json);
    ASSERT_TRUE (parsed.error.isEmpty()) << parsed.error;

    SimulatedChain chain (parsed.scenario);
    SimulatedDeviceLibrary library (chain);
    const auto handle = library.getHandle();
    // Port index 0 is COM3; the test needs a nonzero result here before it reads.
    ASSERT_NE (library.setSerialPortIndex (handle, 0), 0);
    // Clears the calls made during setup from the record.
    chain.clearCalls();

    // The text is compared whole, so the ending is part of each case: device lists end with an
    // extra newline, while error lines and No devices found do not.
    EXPECT_EQ (buildReportSummary (library, handle), header + GetParam().expected);
}

// Position 0: id, issues and two version reads; a loudspeaker: id, issues and four; so the
// device-ID read of position 2 below is the eleventh property read of the run.
INSTANTIATE_TEST_SUITE_P (
    Chains, ReportSummaryTest,
    ::testing::Values (
        SummaryCase{"DeckAndSolaWithLmx",
                    R"("devices": [
                          { "deviceId": 5, "appVersion": "3.9", "issues": 0 },
                          { "deviceId": 4, "appVersion": "4.9", "dspAppVersion": "5.2", "lmxAppVersion": "1.0", "issues": 0 } ])",
                    "Device 0\n\t Issues: 0\n\t Software versions: ZD: 3.9 \n"
                    "Device 1\n\t Issues: 0\n\t Software versions: PIC: 4.9 DSP: 5.2 LMX: 1.0 \n\n"},
        SummaryCase{"NoDevices", R"("devices": [])", "No devices found\n"},
        SummaryCase{
            "CountFails",
            R"("devices": [ { "deviceId": 5 } ], "faults": [ { "call": "GetNumDevices", "nth": 1, "result": 1 } ])",
            "Error getting number of devices\n"},
        SummaryCase{"UnknownIdThenNextDevice",
                    R"("devices": [
                          { "deviceId": 7, "issues": 3 },
                          { "deviceId": 3, "appVersion": "4.8", "dspAppVersion": "5.1", "issues": 2 } ])",
                    "Device 0 has an unknown device ID: 7\n"
                    "Device 1\n\t Issues: 2\n\t Software versions: PIC: 4.8 DSP: 5.1 \n\n"},
        SummaryCase{"DeviceIdFailsAtPositionTwoOfFour",
                    R"("devices": [
                          { "deviceId": 5, "appVersion": "3.9" },
                          { "deviceId": 3, "appVersion": "4.9", "dspAppVersion": "5.2" },
                          { "deviceId": 3 }, { "deviceId": 3 } ],
                         "faults": [ { "call": "GetDeviceProperties", "nth": 11, "result": 1 } ])",
                    "Device 0\n\t Issues: 0\n\t Software versions: ZD: 3.9 \n"
                    "Device 1\n\t Issues: 0\n\t Software versions: PIC: 4.9 DSP: 5.2 \n"
                    "Error getting device ID for device 2\n"},
        SummaryCase{"IssuesFail",
                    R"("devices": [ { "deviceId": 5 }, { "deviceId": 3 } ],
                         "faults": [ { "call": "GetDeviceProperties", "nth": 2, "result": 1 } ])",
                    "Error getting issues for device 0\n"},
        SummaryCase{"NegativeIssueWord", R"("devices": [ { "deviceId": 5, "appVersion": "3.9", "issues": -1 } ])",
                    "Device 0\n\t Issues: -1\n\t Software versions: ZD: 3.9 \n\n"},
        SummaryCase{"HighBitsOfTheIdIgnoredForTheType",
                    R"("devices": [ { "deviceId": 19, "appVersion": "4.9", "dspAppVersion": "5.2", "issues": 0 } ])",
                    "Device 0\n\t Issues: 0\n\t Software versions: PIC: 4.9 DSP: 5.2 \n\n"}),
    [] (const auto& testInfo) { return std::string (testInfo.param.name); });

// Pins every GetDeviceProperties call, written as its three arguments, so a read that is added or
// moved breaks this test and shifts the nth counts the fault cases above rely on.
TEST (ReportSummary, ReadsOnlyWhatItPrints)
{
    const auto parsed = Scenario::fromJson (R"({ "ports": ["COM3"], "chainPort": "COM3",
        "devices": [ { "deviceId": 5, "appVersion": "3.9" }, { "deviceId": 4, "appVersion": "4.9" } ] })");
    SimulatedChain chain (parsed.scenario);
    SimulatedDeviceLibrary library (chain);
    const auto handle = library.getHandle();
    library.setSerialPortIndex (handle, 0);
    chain.clearCalls();

    buildReportSummary (library, handle);

    juce::StringArray reads;

    for (const auto& call : chain.calls())
        if (call.name == "GetDeviceProperties")
            reads.add (juce::String (call.args[0]) + ":" + juce::String (call.args[1]) + "/" +
                       juce::String (call.args[2]));

    // The device at position 0 takes four reads and the one at position 1 takes eight.
    EXPECT_EQ (reads.joinIntoString (" "), "0:0/0 0:10/0 0:2/0 0:2/1 1:0/0 1:10/0 1:4/0 1:4/1 1:2/0 1:2/1 1:8/0 1:8/1");
    // The summary makes no power status call.
    EXPECT_FALSE (chain.callNames().contains ("GetPowerStatus"));
}
} // namespace
} // namespace zelvo

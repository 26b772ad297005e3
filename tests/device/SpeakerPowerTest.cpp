/*
 * Drives powerUpSpeakers against a mocked library whose answers come from one PowerScript per
 * case. Each case checks the returned flag, the console lines, the sequence of library calls, the
 * virtual clock's waits and the device count left in the session. SetUp installs default actions
 * that append every call to calls. GetPowerStatus chooses its result by whether SetPower has
 * already been called, and the property read chooses its result by whether it is the first read.
 * The cases cover a device already on, a device off, counts too small to have speakers, and a
 * failure at each status or property call before and after switching on.
 */
#include "device/SpeakerPower.h"
#include "DeviceTestSession.h"
#include "device/DeviceProperty.h"

#include <gtest/gtest.h>

namespace zelvo
{
using ::testing::_;

namespace
{
/** What the library answers, call by call. */
struct PowerScript
{
    // Zero results mean success in every case below. A case that lists fewer fields keeps the
    // remaining ones at these defaults, so {3, 1} only makes the count fail.
    int count = 3;
    int countResult = 0;
    int statusResult = 0;        // first GetPowerStatus
    int status = 1;              // property 7 of the asked device
    int propertyResult = 0;      // first property read
    int statusAfterResult = 0;   // GetPowerStatus after switching on
    int propertyAfterResult = 0; // property read after switching on
};

struct PowerCase
{
    const char* name;
    int device;
    PowerScript script;
    bool expectedOn; // the speakers are on, or there is nothing to switch on
    juce::StringArray expectedLines;
    juce::StringArray expectedCalls;
    std::vector<int> expectedWaits;
};

class SpeakerPowerTest : public ::testing::TestWithParam<PowerCase>
{
protected:
    void SetUp() override
    {
        const auto script = GetParam().script;
        // Captured by value into the mutable property lambda, so the counter lives in that
        // lambda's copy and starts at zero in each test's fresh fixture.
        int propertyReads = 0;

        ON_CALL (library, getNumDevices (_, _))
            .WillByDefault (
                [this, script] (InterfaceHandle, int* count)
                {
                    calls.add ("GetNumDevices");
                    *count = script.count;
                    return script.countResult;
                });
        ON_CALL (library, getPowerStatus (_))
            .WillByDefault (
                [this, script] (InterfaceHandle)
                {
                    calls.add ("GetPowerStatus");
                    // Searches the joined call log for SetPower, so only a GetPowerStatus made
                    // after switching on returns statusAfterResult.
                    return calls.joinIntoString (",").contains ("SetPower") ? script.statusAfterResult
                                                                            : script.statusResult;
                });
        ON_CALL (library, getDeviceProperties (_, _, _, _, _))
            .WillByDefault (
                [this, script, propertyReads] (InterfaceHandle, int device, int property, int subIndex,
                                               int* value) mutable
                {
                    calls.add ("GetDeviceProperties(" + juce::String (device) + ", " + juce::String (property) + ", " +
                               juce::String (subIndex) + ")");

                    // Only the first read returns the scripted status. Every later read reports 1,
                    // the value the AlreadyOn case shows as on.
                    if (++propertyReads == 1)
                    {
                        *value = script.status;
                        return script.propertyResult;
                    }

                    *value = 1;
                    return script.propertyAfterResult;
                });
        ON_CALL (library, setPower (_, _, _))
            .WillByDefault (
                [this] (InterfaceHandle, int device, unsigned char on)
                {
                    calls.add ("SetPower(" + juce::String (device) + ", " + juce::String ((int) on) + ")");
                    // SetPower always succeeds here, so failures are scripted only on the count,
                    // status and property calls.
                    return 0;
                });
    }

    DeviceTestSession test;
    MockDeviceLibrary& library = test.library;
    CapturedConsole& console = test.console;
    VirtualClock& clock = test.clock;
    ChainSession& session = test.session;
    juce::StringArray calls;
};

// The full switch-on sequence for a case asking about device 2. The first property read is on the
// asked device, SetPower goes to device 0, and the check after switching reads device 1.
const juce::StringArray switchedOnCalls{"GetNumDevices",  "GetPowerStatus", "GetDeviceProperties(2, 7, 0)",
                                        "SetPower(0, 1)", "GetPowerStatus", "GetDeviceProperties(1, 7, 0)"};
} // namespace

TEST_P (SpeakerPowerTest, LinesCallsWaitsAndResult)
{
    const auto& powerCase = GetParam();

    EXPECT_EQ (powerUpSpeakers (session, powerCase.device), powerCase.expectedOn);
    EXPECT_EQ (console.getLines(), powerCase.expectedLines);
    EXPECT_EQ (calls, powerCase.expectedCalls);
    // Each case that switches on adds exactly one 4000 ms wait; the other cases wait not at all.
    EXPECT_EQ (clock.waits(), powerCase.expectedWaits);
    // The count lands in the session whatever happens after it.
    EXPECT_EQ (session.numDevices, powerCase.script.count);
}

// A script lists count, countResult, statusResult, status, propertyResult, statusAfterResult and
// propertyAfterResult in that order. For example, {3, 0, 0, 0, 0, 1} lets SetPower run and then
// fails the second GetPowerStatus. Status 7 is read as on and -2 as off. Counts of 0 and 1 both
// skip power on and return true. In CountFails the count of 3 still reaches the session although
// the call reports failure.
INSTANTIATE_TEST_SUITE_P (
    Cases, SpeakerPowerTest,
    ::testing::Values (
        PowerCase{"AlreadyOn",
                  2,
                  {3, 0, 0, 1},
                  true,
                  {"Power status for device 2: 1", "Speakers are on, skipping power on"},
                  {"GetNumDevices", "GetPowerStatus", "GetDeviceProperties(2, 7, 0)"},
                  {}},
        PowerCase{"OddStatusCountsAsOn",
                  1,
                  {3, 0, 0, 7},
                  true,
                  {"Power status for device 1: 7", "Speakers are on, skipping power on"},
                  {"GetNumDevices", "GetPowerStatus", "GetDeviceProperties(1, 7, 0)"},
                  {}},
        PowerCase{
            "OffIsSwitchedOn",
            2,
            {3, 0, 0, 0},
            true,
            {"Power status for device 2: 0", "Speakers are off, turning on now", "Speakers succesfully turned on"},
            switchedOnCalls,
            {4000}},
        PowerCase{
            "NegativeStatusIsOff",
            2,
            {3, 0, 0, -2},
            true,
            {"Power status for device 2: -2", "Speakers are off, turning on now", "Speakers succesfully turned on"},
            switchedOnCalls,
            {4000}},
        PowerCase{
            "OneDevice", 0, {1, 0, 0, 0}, true, {"No speakers detected, skipping power on"}, {"GetNumDevices"}, {}},
        PowerCase{
            "NoDevices", 1, {0, 0, 0, 0}, true, {"No speakers detected, skipping power on"}, {"GetNumDevices"}, {}},
        PowerCase{
            "CountFails", 1, {3, 1}, false, {"Failed to get num devices for power status"}, {"GetNumDevices"}, {}},
        PowerCase{"StatusFails",
                  1,
                  {4, 0, 1},
                  false,
                  {"Failed to get power status"},
                  {"GetNumDevices", "GetPowerStatus"},
                  {}},
        PowerCase{"PropertyFails",
                  1,
                  {3, 0, 0, 0, 1},
                  false,
                  {"Failed to get power status property"},
                  {"GetNumDevices", "GetPowerStatus", "GetDeviceProperties(1, 7, 0)"},
                  {}},
        PowerCase{
            "StatusAfterSwitchingFails",
            2,
            {3, 0, 0, 0, 0, 1},
            false,
            {"Power status for device 2: 0", "Speakers are off, turning on now", "Failed to get power status"},
            {"GetNumDevices", "GetPowerStatus", "GetDeviceProperties(2, 7, 0)", "SetPower(0, 1)", "GetPowerStatus"},
            {4000}},
        PowerCase{
            "PropertyAfterSwitchingFails",
            2,
            {3, 0, 0, 0, 0, 0, 1},
            false,
            {"Power status for device 2: 0", "Speakers are off, turning on now", "Failed to get power status property"},
            switchedOnCalls,
            {4000}}),
    [] (const auto& testInfo) { return std::string (testInfo.param.name); });
} // namespace zelvo

#include "cli/StationRecord.h"
#include "tests/cli/ZelvoUpdateProcess.h"

#include <gtest/gtest.h>

namespace zelvo
{
namespace
{
using namespace std::chrono_literals;

/** The chain hangs on a port the library lists under /dev/, as on Linux. */
const juce::String chainOnTtyUsb0 = R"({ "ports": ["/dev/ttyS0", "/dev/ttyUSB0"], "chainPort": "/dev/ttyUSB0",
    "devices": [ { "deviceId": 5, "platformVersion": "1.0", "appVersion": "3.9", "serialNumber": 1001 } ] })";

class PortAndStopHandlersTest : public ZelvoUpdateProcessFixture
{
protected:
    /** Runs the script with standard output and error into output (standard input empty). */
    int run (const juce::String& script)
    {
        ZelvoUpdateProcess process ("exec < /dev/null > '" + output.getFullPathName() + "' 2>&1; " + script,
                                    variables());
        return process.waitForExit (30s).value_or (-1);
    }

    juce::String printed() const { return output.loadFileAsString(); }

    const juce::File output = fileNamed ("output.txt");
};
} // namespace

TEST_F (PortAndStopHandlersTest, EveryCommandTakesAPortWithOrWithoutDev)
{
    scenario.replaceWithText (chainOnTtyUsb0);

    for (const auto* port : {"ttyUSB0", "/dev/ttyUSB0"})
    {
        EXPECT_EQ (run ("exec \"$0\" status --port " + juce::String (port)), 0) << port << "\n" << printed();
        EXPECT_EQ (run ("exec \"$0\" update --yes --port " + juce::String (port)), 0) << port << "\n" << printed();
    }

    EXPECT_EQ (run ("exec \"$0\" status --port ttyS9"), 2) << printed();
}

TEST_F (PortAndStopHandlersTest, NoDevicesOnAnyPortGivesAMessage)
{
    scenario.replaceWithText (R"({ "ports": ["COM1", "COM3"], "chainPort": "COM3", "devices": [] })");
    const auto json = fileNamed ("out.json");

    EXPECT_EQ (run ("exec \"$0\" update --yes --json > '" + json.getFullPathName() + "'"), 4);
    const auto document = juce::JSON::parse (json.loadFileAsString());
    EXPECT_EQ (document["outcome"].toString(), "no-devices") << json.loadFileAsString();
    EXPECT_EQ (document["message"].toString(), "No Zelvo devices found");
}

TEST_F (PortAndStopHandlersTest, WithoutStopHandlersWhatWritesFirmwareDoesNotStartAndTheRestSaysSo)
{
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
    // The undefined-behaviour checks open /proc/self/maps to tell an object's type: with four
    // descriptors they cannot and report every virtual call as one on a stranger.
    GTEST_SKIP() << "the address and undefined-behaviour checks need descriptors the test takes away";
#endif
#endif
    scenario.replaceWithText (chainOnTtyUsb0);

    // With four descriptors (and the fourth one free) the program starts, but there is none left
    // for the signals' pipe.
    for (const auto* command : {"update --yes", "flash fw-3.9.ldr --device 0", "station"})
    {
        EXPECT_EQ (run ("exec 3>&-; ulimit -n 4; exec \"$0\" " + juce::String (command) + " --port ttyUSB0"), 1)
            << command << "\n"
            << printed();
        EXPECT_TRUE (printed().contains ("the stop handlers could not be installed (no pipe for the signals: Too many "
                                         "open files), so Ctrl+C or SIGTERM could cut an upload in half;"))
            << printed();
    }

    run ("exec 3>&-; ulimit -n 4; exec \"$0\" status --port ttyUSB0");
    EXPECT_TRUE (printed().contains ("The stop handlers could not be installed (no pipe for the signals: Too many "
                                     "open files); Ctrl+C or SIGTERM ends this run at once."))
        << printed();
}

TEST (StationResultText, NamesTheBassModulesPartWithItsModel)
{
    const auto record = juce::JSON::parse (R"({ "port": "COM3", "outcome": "finished", "devices": [
        { "position": 1, "model": "Zelvo Sola with Zelvo LMX", "serial": 2001, "components": [
            { "component": 0, "before": "4.8", "after": "4.9" },
            { "component": 1, "before": "1.0", "after": "1.1" } ] } ] })");

    EXPECT_EQ (stationResultText (record),
               "Chain on COM3 finished: 1 Zelvo Sola with Zelvo LMX serial 2001 (PIC app 4.8 -> 4.9, Zelvo LMX PIC "
               "app 1.0 -> 1.1)");
}
} // namespace zelvo

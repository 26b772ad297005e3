/*
 * Drives runUpdate against a SimulatedSession whose chain is described in JSON. chainOf joins
 * device objects into an array, speaker fills in a loudspeaker's version fields, and scenarioWith
 * builds the scenario, optionally with scripted call errors. Each test then reads what the run
 * left behind: console lines, confirmation and message boxes in prompts, waits recorded by the
 * clock, job titles, the chain's call log and the stored versions. runAutomatic runs the update
 * and checks the first confirmation box. closingBox drops the explanation part of a failure box so
 * that tests compare only the collected lines.
 */
#include "SimulatedSession.h"
#include "tests/FailureBox.h"
#include "update/UpdateRunner.h"

#include <gtest/gtest.h>

namespace zelvo
{
namespace
{
// The exact confirmation text, tabs and blank lines included. Any change to the box's wording must
// be copied here.
const juce::String confirmation =
    "Starting update.\n\n\t\t\tPlease wait for the program to finish and do not unplug any cables or touch any "
    "controls.\n\n\t\t\tZelvo Deck settings might be overwritten during the update so please write them down for "
    "your reference.";

// As the first test shows, this controller's 3.9 is reported as already up to date, so it adds
// nothing to the update.
const char* upToDateController = R"({ "deviceId": 5, "platformVersion": "1.0", "appVersion": "3.9" })";

// The defaults are the versions the first test reports as up to date (DSP bootloader 1.2, DSP 5.2,
// LMX 1.0), so a call changes only what it names. The PIC bootloader is always 1.1 and the serial
// is always 2001. Some tests put flag bits into deviceId.
juce::String speaker (int deviceId, const char* pic, const char* dspBoot = "1.2", const char* dspApp = "5.2",
                      const char* lmx = "1.0")
{
    return R"({ "deviceId": )" + juce::String (deviceId) + R"(, "appVersion": ")" + pic +
           R"(", "picBootloaderVersion": "1.1", "dspAppVersion": ")" + dspApp + R"(", "dspBootloaderVersion": ")" +
           dspBoot + R"(", "lmxAppVersion": ")" + lmx + R"(", "serialNumber": 2001 })";
}

// chainOf ({a, b}) gives "[a, b]". The order is chain position: the first entry is position 0,
// read by versionAt (0, ...), and the next is position 1.
juce::String chainOf (std::initializer_list<juce::String> devices)
{
    return "[" + juce::StringArray (devices.begin(), (int) devices.size()).joinIntoString (", ") + "]";
}

std::vector<int> rebootWait()
{
    // The reboot window as the clock records it: 100 waits of 100 each. If the run's polling
    // changes, every expected wait list built with this changes with it.
    return std::vector<int> (100, 100);
}

// Takes a by value and appends to it, so {4000, 4000} + rebootWait() gives a new list of 102
// entries without changing either operand.
std::vector<int> operator+ (std::vector<int> a, const std::vector<int>& b)
{
    a.insert (a.end(), b.begin(), b.end());
    return a;
}

/** Runs the automatic update and checks the confirmation box it always asks first. */
void runAutomatic (SimulatedSession& sim)
{
    runUpdate (sim.session, false, 0);
    // A failed ASSERT here returns only from this helper, so the calling test keeps running and
    // reports its own failures too.
    ASSERT_EQ (sim.prompts.confirmations.size(), 1u);
    EXPECT_EQ (sim.prompts.confirmations[0].icon, MessageIcon::warning);
    EXPECT_EQ (sim.prompts.confirmations[0].title, "Zelvo Update Tool");
    EXPECT_EQ (sim.prompts.confirmations[0].text, confirmation);
}

/** The closing box as the collected lines make it, without the explanation a failed one adds. */
juce::String closingBox (const SimulatedSession& sim)
{
    // With no message shown, the fixed text matches no expected box, and back() is never called on
    // an empty vector.
    return sim.prompts.messages.empty() ? juce::String ("(no box)")
                                        : splitFailureBox (sim.prompts.messages.back().text).collected;
}

// Counts exact whole-line matches, for example how many "----" separators begin device blocks.
int countOf (const juce::StringArray& lines, const juce::String& line)
{
    int count = 0;

    for (const auto& each : lines)
        count += each == line ? 1 : 0;

    return count;
}
} // namespace

// Speaker 1 is current, and speaker 2 is newer than the files in its PIC and DSP parts. The run
// only reads and logs: no waits and no upload calls.
TEST (AutomaticUpdateTest, AnUpToDateChainIsOnlyRead)
{
    SimulatedSession sim (scenarioWith (
        chainOf ({upToDateController, speaker (3, "4.9"), speaker (4, "5.0", "1.2", "5.3")}), "[]", true));
    runAutomatic (sim);

    // Only the device with id 4 gets LMX lines, although speaker gives every device an
    // lmxAppVersion. A newer version is reported as "version found ... Currently" and is not
    // replaced.
    const juce::StringArray expectedLines{
        "Update - auto",
        "----",
        "Zelvo Deck deviceID: 5",
        "Zelvo Deck Application Code v3.9",
        "Zelvo Deck Main program is already up-to-date. (v3.9)",
        "----",
        "Power status for device 1: 1",
        "Speakers are on, skipping power on",
        "Speaker 1 DeviceID 3",
        "Speaker 1 PIC ApplicationCode v4.9",
        "Speaker 1 PIC BootloaderCode v1.1",
        "Speaker 1 DSP ApplicationCode v5.2",
        "Speaker 1 DSP BootLoaderCode v1.2",
        "Speaker 1 Serial 2001",
        "Zelvo Sola 1 Main program is already up-to-date. (v4.9)",
        "Zelvo Sola 1 Bootloader is already up-to-date. (v1.2)",
        "Zelvo Sola 1 DSP program is already up-to-date. (v5.2)",
        "----",
        "Power status for device 2: 1",
        "Speakers are on, skipping power on",
        "Speaker 2 DeviceID 4",
        "Speaker 2 PIC ApplicationCode v5.0",
        "Speaker 2 PIC BootloaderCode v1.1",
        "Speaker 2 DSP ApplicationCode v5.3",
        "Speaker 2 DSP BootLoaderCode v1.2",
        "Speaker 2 Serial 2001",
        "Speaker 2 LMX ApplicationCode v1.0",
        "Zelvo Sola 2 Main program version found (v4.9). Currently Zelvo Sola 2 is v(5.0)",
        "Zelvo Sola 2 Bootloader is already up-to-date. (v1.2)",
        "Zelvo Sola 2 DSP program version found (v5.2). Currently Zelvo Sola 2 is v(5.3)",
        "LMX 2 Main program is already up-to-date. (v1.0)",
        "Update finished !",
    };
    EXPECT_EQ (sim.console.getLines(), expectedLines);

    ASSERT_EQ (sim.prompts.messages.size(), 1u);
    EXPECT_EQ (sim.prompts.messages[0].icon, MessageIcon::information);
    EXPECT_EQ (sim.prompts.messages[0].title, "Zelvo Update Tool");
    // Each device's result lines end with "\n \n", which separates devices in the box.
    EXPECT_EQ (closingBox (sim), "Update finished !\n\n"
                                 "Zelvo Deck Main program is already up-to-date. (v3.9)\n \n"
                                 "Zelvo Sola 1 Main program is already up-to-date. (v4.9)\n"
                                 "Zelvo Sola 1 Bootloader is already up-to-date. (v1.2)\n"
                                 "Zelvo Sola 1 DSP program is already up-to-date. (v5.2)\n \n"
                                 "Zelvo Sola 2 Main program version found (v4.9). Currently Zelvo Sola 2 is v(5.0)\n"
                                 "Zelvo Sola 2 Bootloader is already up-to-date. (v1.2)\n"
                                 "Zelvo Sola 2 DSP program version found (v5.2). Currently Zelvo Sola 2 is v(5.3)\n"
                                 "LMX 2 Main program is already up-to-date. (v1.0)\n \n");
    EXPECT_TRUE (sim.clock.waits().empty());
    EXPECT_FALSE (sim.chain.callNames().joinIntoString (",").contains ("Upload"));
}

// Nothing answering is no success: a chain unplugged since it was found, or never there.
TEST (AutomaticUpdateTest, AChainThatCountsNoDevicesEndsFailedAndNamesThePort)
{
    SimulatedSession sim (scenarioWith ("[]"));
    UpdateResult texts;
    // The overload that fills an UpdateResult also returns the outcome and records the failure
    // kind.
    EXPECT_EQ (runUpdate (sim.session, false, 0, texts), UpdateOutcome::failed);

    const juce::String line = "No devices answered on COM3: nothing was updated.";
    // The port line keeps its own trailing newline, so it ends with "\n" inside the joined console
    // text.
    EXPECT_EQ (sim.console.getLines().joinIntoString ("|"), "Update - auto|Update FAILED !|" + line + "\n");
    ASSERT_EQ (sim.prompts.messages.size(), 1u);
    EXPECT_EQ (sim.prompts.messages[0].icon, MessageIcon::warning);

    const auto box = splitFailureBox (sim.prompts.messages[0].text);
    EXPECT_EQ (box.collected, "Update FAILED !\n\n" + line + "\n\n\n");
    EXPECT_EQ (box.explanation, "Cause: the device library counted 0 devices on COM3 (a chain that is unplugged, "
                                "switched off or on another port)\n"
                                "What to do: Connect the chain and switch it on, then click Update again: the update "
                                "starts again from the first device that is behind; Search for devices finds a chain "
                                "on another port.\n");
    EXPECT_EQ (texts.failure.kind, FailureKind::noDevices);

    // Counted, and nothing after the count.
    EXPECT_EQ (sim.chain.callNames().joinIntoString (","), "GetNumDevices,GetError");
}

TEST (AutomaticUpdateTest, CancelInTheConfirmationEndsQuietly)
{
    SimulatedSession sim (scenarioWith (chainOf ({upToDateController})));
    // A refused confirmation stops the run before any call on the chain, and no closing box is
    // shown.
    sim.prompts.confirmAnswer = false;
    runAutomatic (sim);

    EXPECT_EQ (sim.console.getLines(), juce::StringArray ({"Update - auto", "Update auto cancelled"}));
    EXPECT_TRUE (sim.prompts.messages.empty());
    EXPECT_TRUE (sim.chain.calls().empty());
}

TEST (AutomaticUpdateTest, AnOutdatedPicApplicationIsUploadedAndVerified)
{
    // The PIC application 4.8 is behind 4.9, so only that part should be uploaded.
    SimulatedSession sim (scenarioWith (chainOf ({upToDateController, speaker (3, "4.8")})));
    runAutomatic (sim);

    const auto lines = sim.console.getLines();
    const auto from = lines.indexOf ("Zelvo Sola 1 Main program is already up-to-date. (v4.9)");
    // The up-to-date line must not appear, because the PIC part is updated instead.
    EXPECT_EQ (from, -1);

    juce::StringArray tail;
    // Starting after the serial line skips the read-out. The order that follows is upload,
    // blessing, reboot wait, fresh power check, new read-out, then the remaining parts.
    tail.addArray (lines, lines.indexOf ("Speaker 1 Serial 2001") + 1);
    EXPECT_EQ (tail, juce::StringArray (
                         {"Power status for device 1: 1", "Speakers are on, skipping power on",
                          "Step (2/2) \nZelvo Sola (1) updating PIC app to v4.9", "Device 1 Hex Upload Starting",
                          "Device 1 Hex Upload End", "Device 1 Blessing acknowledged",
                          "Uploading Hex file to device 1 Finished", "Waiting for Zelvo Sola to reboot",
                          "Power status for device 1: 1", "Speakers are on, skipping power on",
                          "Zelvo Sola 1 New readout for PIC app v4.9", "Zelvo Sola 1 updated from v4.8 to v4.9",
                          "Zelvo Sola 1 Bootloader is already up-to-date. (v1.2)",
                          "Zelvo Sola 1 DSP program is already up-to-date. (v5.2)", "Update finished !"}));

    // Switching the speakers on, the PIC's start-up pause, the reboot window.
    EXPECT_EQ (sim.clock.waits(), std::vector<int> ({4000, 4000}) + rebootWait());
    // Two jobs show progress: the upload step and the reboot wait.
    EXPECT_EQ (sim.jobs.titles, juce::StringArray ({"Step (2/2) \nZelvo Sola (1) updating PIC app to v4.9",
                                                    "Waiting for Zelvo Sola reboot"}));
    EXPECT_EQ (sim.versionAt (1, DeviceProperty::AppVersion), "4.9");
    EXPECT_TRUE (
        closingBox (sim).startsWith ("Update finished !\n\nZelvo Deck Main program is already up-to-date. (v3.9)\n \n"
                                     "Zelvo Sola 1 updated from v4.8 to v4.9\n"));
}

// Traced rows: id 5 with platform 0.2 goes from 2.6 to 2.7; platform 0.10 goes from 3.8 to 3.9; id
// 7 at 3.9 is still loaded and ends at 3.9; platform 0.5 finds no file; id 0 is refused. Failing
// rows keep their version.
TEST (AutomaticUpdateTest, ControllerByFirmwareLine)
{
    const struct
    {
        const char* name;
        const char* controller;
        const char* before;
        const char* expectedVersion;
        const char* failureText; // nullptr: finished
    } rows[] = {
        {"line 1", R"({ "deviceId": 5, "platformVersion": "0.2", "appVersion": "2.6" })", "2.6", "2.7", nullptr},
        {"line 2", R"({ "deviceId": 5, "platformVersion": "0.10", "appVersion": "3.8" })", "3.8", "3.9", nullptr},
        {"device id 7 at 3.9", R"({ "deviceId": 7, "platformVersion": "1.0", "appVersion": "3.9" })", "3.9", "3.9",
         nullptr},
        {"incompatible", R"({ "deviceId": 5, "platformVersion": "0.5", "appVersion": "2.6" })", "", "2.6",
         "No file selected for Zelvo Deck, it's incompatible\n"},
        {"device id 0", R"({ "deviceId": 0, "platformVersion": "1.0", "appVersion": "3.8" })", "", "3.8",
         "Zelvo Deck is <V1.0, not compatible for updates"},
    };

    for (const auto& row : rows)
    {
        // SCOPED_TRACE adds the row name to every failure inside this pass.
        SCOPED_TRACE (row.name);
        SimulatedSession sim (scenarioWith (chainOf ({row.controller})));
        runAutomatic (sim);

        EXPECT_EQ (sim.versionAt (0, DeviceProperty::AppVersion), row.expectedVersion);

        if (row.failureText == nullptr)
        {
            // A finished row runs the loader and finds the chain exactly once after the restart.
            EXPECT_TRUE (sim.console.getLines().contains ("Starting LDR thread with startAdress 0x10000"));
            EXPECT_EQ (sim.detections, 1);
            EXPECT_EQ (closingBox (sim), "Update finished !\n\nZelvo Deck 0 updated from v" +
                                             juce::String (row.before) + " to v" + row.expectedVersion + "\n \n");
        }
        else
        {
            EXPECT_EQ (sim.prompts.messages.back().icon, MessageIcon::warning);
            EXPECT_EQ (closingBox (sim), "Update FAILED !\n\n" + juce::String (row.failureText) + "\n\n");
            // A refused controller never starts the loader upload.
            EXPECT_FALSE (sim.chain.callNames().contains ("UploadLDRStart"));
        }
    }
}

// The reboot box appears for 0.5 on id 5 and 101.0 on id 7, and not for 2.0 or 100.0.
TEST (AutomaticUpdateTest, ControllerRebootBoxOnlyForTheOldestNumbering)
{
    const struct
    {
        const char* controller;
        bool box;
    } rows[] = {
        {R"({ "deviceId": 5, "platformVersion": "1.0", "appVersion": "0.5" })", true},
        {R"({ "deviceId": 7, "platformVersion": "1.0", "appVersion": "101.0" })", true},
        {R"({ "deviceId": 5, "platformVersion": "1.0", "appVersion": "2.0" })", false},
        {R"({ "deviceId": 7, "platformVersion": "1.0", "appVersion": "100.0" })", false},
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.controller);
        SimulatedSession sim (scenarioWith (chainOf ({row.controller})));
        std::vector<int> waitsWhenBoxClosed;
        // Records the waits at the first message. This shows the reboot box comes after the
        // loader's 1000 and 2000 waits and before the extra 4000.
        sim.prompts.onMessage = [&]
        {
            if (waitsWhenBoxClosed.empty())
                waitsWhenBoxClosed = sim.clock.waits();
        };
        runAutomatic (sim);

        const auto ldrWaits = std::vector<int> ({1000, 2000});
        ASSERT_EQ (sim.prompts.messages.size(), row.box ? 2u : 1u);

        if (row.box)
        {
            EXPECT_EQ (sim.prompts.messages[0].icon, MessageIcon::warning);
            EXPECT_EQ (sim.prompts.messages[0].title, "Zelvo Update Tool");
            EXPECT_EQ (sim.prompts.messages[0].text,
                       "Your Zelvo Deck needs to reboot.\nPlease disconnect all cables from "
                       "the Zelvo Deck and plug them back in.\n");
            EXPECT_EQ (waitsWhenBoxClosed, ldrWaits);
        }

        const auto expectedWaits =
            ldrWaits + (row.box ? std::vector<int>{4000} : std::vector<int>()) + rebootWait() + std::vector<int>{1000};
        EXPECT_EQ (sim.clock.waits(), expectedWaits);
        // The second job is the controller's reboot wait.
        EXPECT_EQ (sim.jobs.titles[1], "Waiting for Zelvo Deck reboot");
        EXPECT_TRUE (closingBox (sim).startsWith ("Update finished !"));
    }
}

TEST (AutomaticUpdateTest, TheLoopBoundFollowsTheRediscoveredChain)
{
    SimulatedSession sim (scenarioWith (
        chainOf ({R"({ "deviceId": 5, "platformVersion": "1.0", "appVersion": "3.8" })", speaker (3, "4.8")})));
    // After the controller restart, detection reports one device, so the walk stops after the
    // controller. There is one separator, the speaker keeps 4.8, and the count is not raised
    // again.
    sim.session.detectDevices = [&] { sim.session.numDevices = 1; };
    runAutomatic (sim);

    EXPECT_EQ (countOf (sim.console.getLines(), "----"), 1);
    EXPECT_EQ (sim.versionAt (1, DeviceProperty::AppVersion), "4.8");
    EXPECT_EQ (sim.session.numDevices, 1);
}

TEST (AutomaticUpdateTest, InvalidDspImageOnABassModuleLoudspeakerForcesAllThree)
{
    // 4 | 0x40 is 0x44. The device reads back as id 4, and the 0x40 bit gives the "no valid DSP
    // image" line. That forces the DSP application, the DSP bootloader and the LMX PIC, but not
    // the current Sola PIC.
    SimulatedSession sim (
        scenarioWith (chainOf ({upToDateController, speaker (4 | 0x40, "4.9", "1.2", "5.2", "1.0")})));
    runAutomatic (sim);

    const auto lines = sim.console.getLines();
    EXPECT_EQ (countOf (lines, "Speaker 1 no valid DSP image!"), 1);
    EXPECT_EQ (countOf (lines, "Speaker 1 no valid PIC image!"), 0);
    const auto noValidDsp = lines.indexOf ("Speaker 1 no valid DSP image!");
    EXPECT_LT (lines.indexOf ("Zelvo Sola 1 updated from v1.2 to v1.2"), noValidDsp);
    EXPECT_LT (noValidDsp, lines.indexOf ("Step (2/2) \nZelvo Sola (1) updating DSP Application to v5.2"));
    EXPECT_TRUE (lines.contains ("Step (2/2) \nZelvo Sola (1) updating DSP Bootloader to v1.2"));
    EXPECT_TRUE (lines.contains ("Step (2/2) \nZelvo LMX (1) updating PIC app to v1.0"));
    EXPECT_FALSE (lines.contains ("Step (2/2) \nZelvo Sola (1) updating PIC app to v4.9"));
    EXPECT_TRUE (lines.contains ("Zelvo Sola 1 Main program is already up-to-date. (v4.9)"));
    EXPECT_EQ (sim.chain.deviceAt (1).deviceId, 4);
    EXPECT_TRUE (closingBox (sim).startsWith ("Update finished !"));
}

TEST (AutomaticUpdateTest, InvalidPicImageForcesThePicUpdate)
{
    // 3 | 0x80 is 0x83. The 0x80 bit gives "no valid PIC image", the power check follows straight
    // after it, the PIC is rewritten from 4.9 to 4.9, and the id reads back as 3.
    SimulatedSession sim (scenarioWith (chainOf ({upToDateController, speaker (3 | 0x80, "4.9")})));
    runAutomatic (sim);

    const auto lines = sim.console.getLines();
    EXPECT_EQ (lines.indexOf ("Speaker 1 no valid PIC image!") + 1,
               lines.indexOf ("Power status for device 1: 1", false, lines.indexOf ("Speaker 1 no valid PIC image!")));
    EXPECT_TRUE (lines.contains ("Step (2/2) \nZelvo Sola (1) updating PIC app to v4.9"));
    EXPECT_TRUE (lines.contains ("Zelvo Sola 1 updated from v4.9 to v4.9"));
    EXPECT_EQ (sim.chain.deviceAt (1).deviceId, 3);
}

TEST (AutomaticUpdateTest, DspBootloaderIsReadAgainOnlyAfterAPicUpdateFromBeforeFour)
{
    // With PIC 3.5 the exact call line appears twice; with 4.5 it appears once.
    for (const auto& [pic, reads] : {std::pair<const char*, int>{"3.5", 2}, {"4.5", 1}})
    {
        SCOPED_TRACE (pic);
        SimulatedSession sim (scenarioWith (chainOf ({upToDateController, speaker (3, pic)})));
        runAutomatic (sim);

        EXPECT_EQ (countOf (sim.callLines(), "GetDeviceProperties(1, 5, 0) -> 0"), reads);
        EXPECT_TRUE (closingBox (sim).startsWith ("Update finished !"));
    }
}

TEST (AutomaticUpdateTest, APositionOfAnotherTypeIsPoweredRefreshedAndNamedOnly)
{
    // The type named is deviceId & 0xF, so 0x45 is named as type 5. Each such position is powered
    // on and counted in devicesLeftAlone, and nothing is uploaded to it.
    for (const int deviceId : {5, 0, 2, 0x45})
    {
        SCOPED_TRACE (deviceId);
        SimulatedSession sim (scenarioWith (chainOf (
            {upToDateController, R"({ "deviceId": )" + juce::String (deviceId) + R"(, "appVersion": "1.0" })"})));
        UpdateResult texts;
        EXPECT_EQ (runUpdate (sim.session, false, 0, texts), UpdateOutcome::finished);

        const auto named =
            "Speaker 1: device type " + juce::String (deviceId & 0xF) + " is not one this tool updates, left as it is";
        juce::StringArray lines = sim.console.getLines();
        // Searching from index 2 skips the first separator at index 1. This removes everything
        // before the separator that opens position 1's block.
        lines.removeRange (0, lines.indexOf ("----", false, 2));
        juce::StringArray expected{"----", "Power status for device 1: 0", "Speakers are off, turning on now",
                                   "Speakers succesfully turned on"};
        expected.add (named);
        expected.add ("Update finished !");
        EXPECT_EQ (lines, expected);
        EXPECT_TRUE (closingBox (sim).endsWith ("(v3.9)\n \n" + named + "\n \n"));
        EXPECT_EQ (texts.devicesLeftAlone, 1);
        EXPECT_FALSE (sim.chain.callNames().contains ("UploadHEXStart"));
    }
}

TEST (AutomaticUpdateTest, PositionsLostInTheControllersRestartEndTheWalkBeforeAnyOfThemIsTouched)
{
    auto scenario = scenarioWith (chainOf ({R"({ "deviceId": 5, "platformVersion": "1.0", "appVersion": "3.8" })",
                                            speaker (3, "4.8"), speaker (3, "4.8"), speaker (3, "4.8")}));
    // Inserting the key before "ports" makes the chain count 2 after the controller's restart. Of
    // the four positions, speakers 2 and 3 are then missing, so the run fails before any speaker
    // is touched.
    SimulatedSession sim (scenario.replace ("\"ports\"", "\"devicesAfterControllerRestart\": 2, \"ports\""));
    runAutomatic (sim);

    EXPECT_EQ (closingBox (sim), "Update FAILED !\n\nSpeaker 2 did not answer after the Zelvo Deck restart\n"
                                 "Speaker 3 did not answer after the Zelvo Deck restart\n\n\n"
                                 "Zelvo Deck 0 updated from v3.8 to v3.9\n");
    // The tool's own finding: no older library text is given as its cause.
    EXPECT_EQ (splitFailureBox (sim.prompts.messages.back().text).explanation,
               "Not reached: Zelvo Sola 1, Zelvo Sola 2, Zelvo Sola 3\n"
               "What to do: Check that every speaker is powered and connected, use Search for devices, then click "
               "Update again: the update starts again from the first device that is behind.\n");
    EXPECT_EQ (countOf (sim.console.getLines(), "----"), 1);
    EXPECT_EQ (sim.versionAt (1, DeviceProperty::AppVersion), "4.8") << "the speaker that answers is not touched";

    // After the controller's read-back, only the library's error text is asked for.
    const auto calls = sim.chain.callNames();
    // The calls after the controller's last "UploadLDREnd" are one count, one refresh, two
    // property reads and the error text.
    const auto lastRead = calls.joinIntoString (",").fromLastOccurrenceOf ("UploadLDREnd,", false, false);
    EXPECT_EQ (lastRead, "GetNumDevices,RefreshData,GetDeviceProperties,GetDeviceProperties,GetError");
}

TEST (AutomaticUpdateTest, AChainThatKeepsItsCountAfterTheControllersRestartIsWalkedOn)
{
    auto scenario = scenarioWith (
        chainOf ({R"({ "deviceId": 5, "platformVersion": "1.0", "appVersion": "3.8" })", speaker (3, "4.8")}));
    // With two positions the count after the restart still matches, so the walk goes on and the
    // speaker reaches 4.9.
    SimulatedSession sim (scenario.replace ("\"ports\"", "\"devicesAfterControllerRestart\": 2, \"ports\""));
    runAutomatic (sim);

    EXPECT_TRUE (closingBox (sim).startsWith ("Update finished !")) << closingBox (sim);
    EXPECT_EQ (sim.versionAt (1, DeviceProperty::AppVersion), "4.9");
}

TEST (AutomaticUpdateTest, AFailedPowerUpEndsWithTheFailedBox)
{
    // The first GetPowerStatus call fails with the scripted error. The run stops with the
    // library's text in the console, and the box still carries the controller's line.
    SimulatedSession sim (scenarioWith (chainOf ({upToDateController, speaker (3, "4.8")}),
                                        R"([ { "call": "GetPowerStatus", "nth": 1, "error": "No answer on COM3" } ])"));
    runAutomatic (sim);

    const auto lines = sim.console.getLines();
    juce::StringArray tail;
    tail.addArray (lines, lines.indexOf ("----", false, 2));
    EXPECT_EQ (tail, juce::StringArray ({"----", "Failed to get power status", "Failed to power up",
                                         "DLL Error: No answer on COM3", "Update FAILED !", "Failed to power up\n"}));
    EXPECT_EQ (closingBox (sim),
               "Update FAILED !\n\nFailed to power up\n\n\nZelvo Deck Main program is already up-to-date. (v3.9)\n \n");
    EXPECT_EQ (sim.versionAt (1, DeviceProperty::AppVersion), "4.8");
}

TEST (AutomaticUpdateTest, ADeviceThatDoesNotReportItsNewVersionEndsFailedAfterTheWholeWalk)
{
    auto scenario = scenarioWith (chainOf ({upToDateController, speaker (3, "4.8"), speaker (3, "4.8")}));
    // Still at v0.0 after the ten reads of the boot wait.
    scenario = scenario.replace ("\"ports\"", "\"bootRefreshes\": 20, \"ports\"");
    SimulatedSession sim (scenario);
    runAutomatic (sim);

    // A mismatch does not stop the walk: speaker 2 is still read, and both mismatches are listed
    // in the failure box.
    const auto mismatch1 = "Zelvo Sola 1 update failed! Expected v4.9. But currently is v0.0";
    const auto mismatch2 = "Zelvo Sola 2 update failed! Expected v4.9. But currently is v0.0";
    EXPECT_TRUE (sim.console.getLines().contains (mismatch1));
    EXPECT_TRUE (sim.console.getLines().contains ("Speaker 2 Serial 2001"));
    EXPECT_EQ (sim.prompts.messages.back().icon, MessageIcon::warning);
    EXPECT_TRUE (
        closingBox (sim).startsWith ("Update FAILED !\n\n" + juce::String (mismatch1) + "\n" + mismatch2 + "\n\n\n"));
}
} // namespace zelvo

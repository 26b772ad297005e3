#include "update/ComponentUpdate.h"
#include "SimulatedSession.h"
#include "update/EmbeddedImage.h"

#include <gtest/gtest.h>

namespace zelvo
{
namespace
{
const juce::String twoSpeakers = scenarioWith (R"([ { "deviceId": 5, "platformVersion": "1.0", "appVersion": "3.9" },
    { "deviceId": 3, "appVersion": "4.8", "dspAppVersion": "5.1", "dspBootloaderVersion": "1.1" },
    { "deviceId": 3, "appVersion": "4.8", "dspAppVersion": "5.1", "dspBootloaderVersion": "1.1" } ])",
                                               "[]", true);

juce::MemoryBlock ldrBringing (const char* version)
{
    juce::MemoryBlock block (256, true);
    const juce::String text = juce::String ("ZELVO_FW_VERSION=") + version;
    block.copyFrom (text.toRawUTF8(), 16, (size_t) text.length());
    return block;
}

bool contains (const juce::StringArray& lines, const juce::String& text)
{
    return lines.joinIntoString ("\n").contains (text);
}
} // namespace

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
        UpdateTexts texts;

        EXPECT_TRUE (
            updateComponent (sim.session, 1, image, {5, 2}, static_cast<FirmwareComponent> (row.component), texts));
        EXPECT_TRUE (sim.console.getLines().contains (row.line));
        EXPECT_EQ (sim.chain.calls()[(size_t) sim.chain.callNames().indexOf ("UploadLDRStart")].args[2],
                   juce::String (row.line).fromFirstOccurrenceOf ("0x", false, false).getHexValue32());
    }
}

TEST (ComponentUpdateTest, AFailedUploadIsNamedAndEndsTheStepWithoutRebootWait)
{
    SimulatedSession sim (twoSpeakers);
    sim.chain.addFault ({"UploadHEXPart", 5, 1, "Timeout on COM3"});
    auto image = picAppImage().copy();
    UpdateTexts texts;

    EXPECT_FALSE (updateComponent (sim.session, 2, image, {4, 9}, FirmwareComponent::PicApp, texts));

    const auto line = "Zelvo Sola2 PIC app update failed during upload with code [3]. Aborting.";
    EXPECT_EQ (sim.console.getLines()[sim.console.getLines().size() - 1], line);
    EXPECT_EQ (texts.failureText, juce::String (line) + "\n");
    EXPECT_EQ (sim.jobs.titles, juce::StringArray ({"Step (3/3) \nZelvo Sola (2) updating PIC app to v4.9"}));
    EXPECT_FALSE (contains (sim.console.getLines(), "reboot"));
}

TEST (ComponentUpdateTest, TheControllerIsNeverPoweredUp)
{
    SimulatedSession sim (twoSpeakers);
    auto image = controllerImageLine2().copy();
    UpdateTexts texts;

    EXPECT_TRUE (updateComponent (sim.session, 0, image, {3, 9}, FirmwareComponent::ControllerApp, texts));
    EXPECT_FALSE (sim.chain.callNames().contains ("GetPowerStatus"));
    EXPECT_FALSE (sim.chain.callNames().contains ("SetPower"));
    EXPECT_EQ (sim.detections, 1);
}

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
        {"5.2", 3, "Zelvo Sola 1 update failed! Expected v5.2. But currently is v0.0"},
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.brings);
        SimulatedSession sim (twoSpeakers.replace (
            "\"ports\"", "\"bootRefreshes\": " + juce::String (row.bootRefreshes) + ", \"ports\""));
        auto image = ldrBringing (row.brings);
        UpdateTexts texts;

        EXPECT_TRUE (updateComponent (sim.session, 1, image, {5, 2}, FirmwareComponent::DspApp, texts));

        const auto lines = sim.console.getLines();
        EXPECT_EQ (lines.indexOf ("Speaker 1 DSP was still booting, trying again") + 2, lines.indexOf (row.verdict));
        EXPECT_EQ (sim.clock.waits().back(), 1000);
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
    UpdateTexts texts;

    EXPECT_FALSE (updateComponent (sim.session, 1, image, {1, 0}, static_cast<FirmwareComponent> (10), texts));
    EXPECT_EQ (texts.failureText, "Unknown target ID\n");
    EXPECT_FALSE (contains (sim.console.getLines(), "Unknown"));
    EXPECT_TRUE (sim.jobs.titles.isEmpty());
}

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
        UpdateTexts texts;

        EXPECT_FALSE (updateComponent (sim.session, 1, image, {1, 2}, FirmwareComponent::DspBootloader, texts));
        EXPECT_EQ (sim.console.getLines()[sim.console.getLines().size() - 1], row.line);
        EXPECT_EQ (texts.failureText, juce::String (row.line) + "\n");
        EXPECT_EQ (sim.chain.callNames().contains ("UploadLDREnd"), row.uploaded);
        EXPECT_FALSE (contains (sim.console.getLines(), "New readout"));
    }
}

TEST (ComponentUpdateTest, AnUploadThatNeverRanIsNoSuccessLeftFromTheLastOne)
{
    // A job runner that could not run the worker (the window failed to open, say).
    struct NothingRuns final : public JobRunner
    {
        void runJob (const juce::String&, Job&) override {}
    } nothingRuns;

    SimulatedSession sim (twoSpeakers);
    ChainSession session ({sim.library, sim.clock, sim.console, sim.prompts, nothingRuns, sim.settings});
    session.handle = sim.session.handle;
    session.numDevices = sim.session.numDevices;
    session.uploadStatus = UploadStatus::succeeded; // the previous upload's success
    auto image = ldrBringing ("1.2");
    UpdateTexts texts;

    EXPECT_FALSE (updateComponent (session, 1, image, {1, 2}, FirmwareComponent::DspBootloader, texts));
    EXPECT_EQ (texts.failureText, "Zelvo Sola1 DSP Bootloader update failed during upload with code [0]. Aborting.\n");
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
        UpdateTexts texts;

        EXPECT_TRUE (
            updateComponent (sim.session, 1, image, {9, 9}, static_cast<FirmwareComponent> (row.component), texts));
        EXPECT_TRUE (texts.failureText.contains ("update failed! Expected v9.9")) << "the line is recorded";
        EXPECT_EQ (texts.verdictMismatch, row.judged);
    }
}
} // namespace zelvo

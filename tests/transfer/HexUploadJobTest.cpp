/*
 * Runs HexUploadJob against the simulated chain of UploadTestSession. Each test checks the device
 * calls (runs of one name folded into "x n"), their arguments, the clock waits stamped with the
 * call before them, the console lines, the progress values and the outcome status code. A PIC
 * image goes out in 8-byte parts, after a 4000 ms wait that follows UploadHEXStart. An SMPS image
 * has its identity bytes at 0x7FF8 checked, then goes out in 48-byte parts with no wait. A
 * rejected text ends before any upload call. A fault injected on a call name and occurrence
 * decides which status the job is left with.
 */
#include "HexTestText.h"
#include "UploadTestSession.h"

#include "transfer/HexUploadJob.h"

namespace zelvo
{
namespace
{
using Stamps = std::vector<std::pair<juce::String, int>>;

juce::MemoryBlock block (const std::string& text)
{
    // juce::MemoryBlock copies the string's bytes without a trailing zero, so the job sees exactly
    // the HEX text.
    return {text.data(), text.size()};
}

std::string picImage()
{
    // 0x2A3D is 10813 bytes of 0x5A from address 0. Sent as 8-byte parts, that needs ceil (10813 /
    // 8) = 1352 parts.
    return hextext::fill (0, 0x2a3d, 0x5a) + hextext::endOfFile();
}

std::string smpsImage (char processor, char role)
{
    // 0x106 bytes of filler come first. Then six bytes at 0x7FF8: the processor letter, the role
    // letter, two zeros, and 2 and 1, which the console shows as version 2.1.
    return hextext::fill (0, 0x106, 0x11) +
           hextext::data (0x7ff8, {(std::uint8_t) processor, (std::uint8_t) role, 0, 0, 2, 1}) + hextext::endOfFile();
}

TEST (HexUploadJob, APicImageGoesOutInEightByteChunksAfterTheStartWait)
{
    UploadTestSession test;
    const auto image = block (picImage());
    HexUploadJob job (test.session, 1, image, FirmwareComponent::PicApp);
    RecordedProgress progress;
    job.run (progress);

    // Status 5 is what every completed upload in this file ends with.
    EXPECT_EQ (codeOf (job.outcome().status), 5);
    EXPECT_EQ (test.foldedCalls(), juce::StringArray ({"UploadHEXStart", "UploadHEXPart x 1352", "UploadHEXEnd"}));
    // The one wait is 4000 ms, taken when UploadHEXStart was the last call made.
    EXPECT_EQ (test.clock.stamps, (Stamps{{"UploadHEXStart", 4000}}));
    EXPECT_EQ (test.console.getLines(),
               juce::StringArray ({"Device 1 Hex Upload Starting", "Device 1 Hex Upload End",
                                   "Device 1 Blessing acknowledged", "Uploading Hex file to device 1 Finished"}));

    const auto calls = test.chain.calls();
    EXPECT_EQ (calls[0].args, (std::vector<int>{1, 0}));
    // The start call gets {1, 0} and each part gets {8, 0}. The 8 matches the 8-byte parts; for
    // the SMPS image the part arguments are {48, 2}.
    EXPECT_EQ (calls[1].args, (std::vector<int>{8, 0}));

    const auto stream = test.chain.lastReceivedStream();
    ASSERT_EQ (stream.getSize(), 1352u * 8u);
    EXPECT_EQ ((std::uint8_t) stream[0x2a3c], 0x5a);
    // The last part holds 5 image bytes. The index 0x2A3D is just past the image, and there the
    // stream holds 0xFF.
    EXPECT_EQ ((std::uint8_t) stream[0x2a3d], 0xff);

    // The values run from 0.0 at the start to exactly 1.0 at the end, 1354 in all for 1352 parts.
    ASSERT_EQ (progress.values.size(), 1354u);
    EXPECT_EQ (progress.values.front(), 0.0);
    EXPECT_GT (progress.values[1352], 1.0);
    EXPECT_EQ (progress.values.back(), 1.0);
}

TEST (HexUploadJob, AnSmpsImageIsCheckedAndGoesOutAtOnceInFortyEightByteChunks)
{
    UploadTestSession test;
    const auto image = block (smpsImage ('P', 'A'));
    HexUploadJob job (test.session, 1, image, FirmwareComponent::PrimarySmpsApp);
    test.run (job);

    EXPECT_EQ (codeOf (job.outcome().status), 5);
    // The identity bytes at 0x7FF8 stretch the range to the end of their block: 0x8000 / 64 chunks.
    EXPECT_EQ (test.foldedCalls(), juce::StringArray ({"UploadHEXStart", "UploadHEXPart x 512", "UploadHEXEnd"}));
    EXPECT_EQ (test.chain.calls()[1].args, (std::vector<int>{48, 2}));
    // The SMPS path makes no clock wait at all, unlike the PIC path's 4000 ms.
    EXPECT_TRUE (test.clock.stamps.empty());
    EXPECT_EQ (
        test.console.getLines(),
        juce::StringArray ({"Device 1 Hex Upload Starting",
                            "Device 1 expecting to upload Primary SMPS App version: 2.1", "Device 1 Hex Upload End",
                            "Device 1 Blessing acknowledged", "Uploading Hex file to device 1 Finished"}));
}

// firstLines holds the reader's own lines. The test appends the three failure lines that every
// rejected case shares.
struct RejectedCase
{
    const char* name;
    std::string text;
    juce::StringArray firstLines;
};

TEST (HexUploadJob, ARejectedTextMakesNoDeviceCall)
{
    const RejectedCase cases[] = {
        {"damaged", hextext::readFixture ("bad-checksum.hex"), {"Invalid hex record at line 3: bad checksum"}},
        // Good records around it would otherwise be sent with a hole of erased bytes.
        {"cut short",
         hextext::fill (0, 32, 0x55) + ":100020\r\n" + hextext::fill (0x30, 16, 0x66) + hextext::endOfFile(),
         {"Invalid hex record at line 3: record cut short"}},
        {"no window 0", hextext::readFixture ("only-other-window.hex"), {"No data for the processor in hex file"}},
        {"empty", "", {"No data in hex file"}},
        {"beyond 4 GiB",
         hextext::readFixture ("beyond-4-gib.hex"),
         {"Invalid hex record at line 3: data beyond the 4 GiB address space"}},
    };

    for (const auto& c : cases)
    {
        UploadTestSession test;
        // The error text is set in advance. The job then prints it as a DLL Error line after
        // calling GetError, even though no upload call was made.
        test.chain.setLastError ("Port COM3 busy");
        const auto image = block (c.text);
        HexUploadJob job (test.session, 1, image, FirmwareComponent::PicApp);
        test.run (job);

        auto expected = c.firstLines;
        expected.addArray (
            {"Device 1 Hex file invalid", "Uploading Hex file to device 1 Failed", "DLL Error: Port COM3 busy"});

        EXPECT_EQ (codeOf (job.outcome().status), 0) << c.name;
        // GetError is the only call, so each text is rejected before UploadHEXStart.
        EXPECT_EQ (test.chain.callNames(), juce::StringArray ({"GetError"})) << c.name;
        EXPECT_EQ (test.console.getLines(), expected) << c.name;
        EXPECT_TRUE (test.clock.stamps.empty()) << c.name;
    }
}

TEST (HexUploadJob, AFailedStartEndsWithStatusOne)
{
    // The fault hits the first UploadHEXStart call. Its text comes back from GetError as the DLL
    // Error line.
    UploadTestSession test ({{"UploadHEXStart", 1, 1, "No answer"}});
    const auto image = block (picImage());
    HexUploadJob job (test.session, 1, image, FirmwareComponent::PicApp);
    test.run (job);

    EXPECT_EQ (codeOf (job.outcome().status), 1);
    EXPECT_EQ (test.chain.callNames(), juce::StringArray ({"UploadHEXStart", "GetError"}));
    EXPECT_EQ (test.console.getLines(),
               juce::StringArray ({"Device 1 Hex Upload Starting", "Device 1 Hex Upload Failed To Start",
                                   "Uploading Hex file to device 1 Failed", "DLL Error: No answer"}));
}

TEST (HexUploadJob, AnSmpsImageForAnotherProcessorIsRejectedAfterTheStart)
{
    UploadTestSession test;
    const auto image = block (smpsImage ('S', 'A'));
    HexUploadJob job (test.session, 1, image, FirmwareComponent::PrimarySmpsApp);
    test.run (job);

    // The identity check runs after the start call. So a 'S' image for the primary component gets
    // status 2 after UploadHEXStart, and prints no DLL Error line.
    EXPECT_EQ (codeOf (job.outcome().status), 2);
    EXPECT_EQ (test.chain.callNames(), juce::StringArray ({"UploadHEXStart", "GetError"}));
    EXPECT_EQ (test.console.getLines(), juce::StringArray ({"Device 1 Hex Upload Starting", "Device 1 Hex file invalid",
                                                            "Uploading Hex file to device 1 Failed"}));
}

TEST (HexUploadJob, AFailedPartStopsTheTransferWithoutEndCall)
{
    // The 100th part fails. The folded calls count exactly 100 parts, the failing one included,
    // and UploadHEXEnd is never called.
    UploadTestSession test ({{"UploadHEXPart", 100, 1, "Timeout"}});
    const auto image = block (picImage());
    HexUploadJob job (test.session, 1, image, FirmwareComponent::PicApp);
    test.run (job);

    EXPECT_EQ (codeOf (job.outcome().status), 3);
    EXPECT_EQ (test.foldedCalls(), juce::StringArray ({"UploadHEXStart", "UploadHEXPart x 100", "GetError"}));
    EXPECT_EQ (test.console.getLines(),
               juce::StringArray (
                   {"Device 1 Hex Upload Starting", "Uploading Hex file to device 1 Failed", "DLL Error: Timeout"}));
}

TEST (HexUploadJob, AFailedEndCallLeavesStatusSix)
{
    UploadTestSession test ({{"UploadHEXEnd", 1, 1, "Not blessed"}});
    const auto image = block (smpsImage ('P', 'A'));
    HexUploadJob job (test.session, 1, image, FirmwareComponent::PrimarySmpsApp);
    test.run (job);

    // The end call was made and logged before it failed, so the status moves on to 6 rather than
    // 3.
    EXPECT_EQ (codeOf (job.outcome().status), 6);
    EXPECT_EQ (test.foldedCalls(),
               juce::StringArray ({"UploadHEXStart", "UploadHEXPart x 512", "UploadHEXEnd", "GetError"}));
    EXPECT_EQ (test.console.getLines()[2], "Device 1 Hex Upload End");
    EXPECT_EQ (test.console.getLines()[3], "Uploading Hex file to device 1 Failed");
    EXPECT_EQ (test.console.getLines()[4], "DLL Error: Not blessed");
}

TEST (HexUploadJob, DataUpToTheTopOfWindowZeroEndsAfterTheLastBlock)
{
    UploadTestSession test;
    // 64 bytes at 0xFFC0 end at 0xFFFF, the top of window 0. That is 64 / 8 = 8 parts, with
    // nothing sent past 0x10000.
    const auto image = block (hextext::fill (0xffc0, 64, 0x42) + hextext::endOfFile());
    HexUploadJob job (test.session, 1, image, FirmwareComponent::PicApp);
    test.run (job);

    EXPECT_EQ (codeOf (job.outcome().status), 5);
    EXPECT_EQ (test.foldedCalls(), juce::StringArray ({"UploadHEXStart", "UploadHEXPart x 8", "UploadHEXEnd"}));
}
} // namespace

namespace
{
/** Records each status line with how many clock waits came before it. */
class StatusAfterWaits final : public JobProgress
{
public:
    // Holds the clock by reference, so the clock must outlive this object.
    explicit StatusAfterWaits (const CallStampedClock& clockToWatch)
        : clock (clockToWatch)
    {
    }

    void setProgress (double) override {}
    void setStatus (const juce::String& status) override
    {
        // The suffix "@n" is the number of waits the clock had recorded when the status was set.
        lines.add (status + " @" + juce::String ((int) clock.stamps.size()));
    }

    const CallStampedClock& clock;
    juce::StringArray lines;
};
} // namespace

TEST (HexUploadJob, ThePicStartWaitIsNamedInTheStatusLineAndTheSmpsHasNone)
{
    // Component 0 runs with the PIC image and component 2 with the SMPS image.
    for (const int component : {0, 2})
    {
        UploadTestSession test;
        const auto image = block (component == 0 ? picImage() : smpsImage ('P', 'A'));
        HexUploadJob job (test.session, 1, image, static_cast<FirmwareComponent> (component));
        StatusAfterWaits progress (test.clock);
        job.run (progress);

        ASSERT_EQ (codeOf (job.outcome().status), 5) << component;

        if (component == 0)
            EXPECT_EQ (progress.lines,
                       juce::StringArray ({"Waiting for the PIC bootloader to start @0", "Sending the image @1"}));
        else
            EXPECT_TRUE (progress.lines.isEmpty()) << progress.lines.joinIntoString (", ");
    }
}
} // namespace zelvo

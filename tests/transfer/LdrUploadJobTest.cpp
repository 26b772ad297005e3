/*
 * Runs LdrUploadJob on the simulated chain. The image block is padded in place with zeros to a
 * multiple of 64 bytes and sent as 64-byte parts between UploadLDRStart and UploadLDREnd. There is
 * a 1000 ms wait after each start attempt that is followed by another call, and a 2000 ms wait
 * before the end. Faults injected by call name and occurrence show that the start is retried up to
 * three times, and which status each failure leaves.
 */
#include "UploadTestSession.h"

#include "transfer/LdrUploadJob.h"

namespace zelvo
{
namespace
{
using Stamps = std::vector<std::pair<juce::String, int>>;

juce::MemoryBlock imageOf (size_t size)
{
    juce::MemoryBlock image (size);
    for (size_t i = 0; i < size; ++i)
        image[i] = (char) (i % 251 + 1);
    return image;
}

std::vector<SimFault> startFaults (int failures)
{
    std::vector<SimFault> faults;
    for (int nth = 1; nth <= failures; ++nth)
        faults.push_back ({"UploadLDRStart", nth, 1, "Device busy"});
    return faults;
}

struct PaddingCase
{
    size_t size;
    size_t padded;
    juce::StringArray calls;
};

TEST (LdrUploadJob, PadsToWholeBlocksAndSendsThemInParts)
{
    const PaddingCase cases[] = {
        {100, 128, {"UploadLDRStart", "UploadLDRPart x 2", "UploadLDREnd"}},
        {4096, 4096, {"UploadLDRStart", "UploadLDRPart x 64", "UploadLDREnd"}},
        {0, 0, {"UploadLDRStart", "UploadLDREnd"}},
    };

    for (const auto& c : cases)
    {
        UploadTestSession test;
        auto image = imageOf (c.size);
        LdrUploadJob job (test.session, 1, image, 0x10000);
        RecordedProgress progress;
        job.run (progress);

        EXPECT_EQ (codeOf (job.outcome().status), 5) << c.size;
        EXPECT_EQ (test.foldedCalls(), c.calls) << c.size;
        // The start gets the device, the padded size and the address given to the constructor. For
        // 100 bytes that is {1, 128, 0x10000}.
        EXPECT_EQ (test.chain.calls()[0].args, (std::vector<int>{1, (int) c.padded, 0x10000})) << c.size;
        // Both waits happen even for an empty image, which sends no parts.
        EXPECT_EQ (test.clock.waits(), (std::vector<int>{1000, 2000})) << c.size;
        EXPECT_EQ (test.console.getLines(),
                   juce::StringArray ({"Device 1 ZelvoAudio_UploadLDRStart", "Device 1 ZelvoAudio_UploadLDREnd",
                                       "Device 1 Blessing acknowledged", "Device 1 Updating Finished"}))
            << c.size;

        ASSERT_EQ (image.getSize(), c.padded);
        auto expected = imageOf (c.size);
        // setSize with true zero-fills the added bytes: 100 grows to 128 with 28 zeros.
        expected.setSize (c.padded, true);
        EXPECT_EQ (image, expected) << c.size;
        EXPECT_EQ (test.chain.lastReceivedStream(), expected) << c.size;
        EXPECT_EQ (progress.values.back(), 1.0);
    }
}

TEST (LdrUploadJob, WaitsAfterTheStartAndBeforeTheEnd)
{
    UploadTestSession test;
    auto image = imageOf (128);
    LdrUploadJob job (test.session, 1, image, 0x10000);
    test.run (job);

    EXPECT_EQ (test.clock.stamps, (Stamps{{"UploadLDRStart", 1000}, {"UploadLDRPart", 2000}}));
}

struct RetryCase
{
    int failures;
    juce::uint8 status;
    juce::StringArray calls;
    std::vector<int> waits;
    int retryLines;
};

TEST (LdrUploadJob, RetriesTheStartUpToThreeTimes)
{
    // Two failures give three starts and three 1000 ms waits before the 2000 ms one. Three
    // failures give four starts. Four failures also stop after four starts, but with only three
    // waits, and end with status 1.
    const RetryCase cases[] = {
        {2, 5, {"UploadLDRStart x 3", "UploadLDRPart x 2", "UploadLDREnd"}, {1000, 1000, 1000, 2000}, 2},
        {3, 5, {"UploadLDRStart x 4", "UploadLDRPart x 2", "UploadLDREnd"}, {1000, 1000, 1000, 1000, 2000}, 3},
        {4, 1, {"UploadLDRStart x 4", "GetError"}, {1000, 1000, 1000}, 3},
    };

    for (const auto& c : cases)
    {
        UploadTestSession test (startFaults (c.failures));
        auto image = imageOf (128);
        LdrUploadJob job (test.session, 1, image, 0x10000);
        test.run (job);

        EXPECT_EQ (codeOf (job.outcome().status), c.status) << c.failures;
        EXPECT_EQ (test.foldedCalls(), c.calls) << c.failures;
        EXPECT_EQ (test.clock.waits(), c.waits) << c.failures;

        juce::StringArray expected{"Device 1 ZelvoAudio_UploadLDRStart"};
        for (int i = 0; i < c.retryLines; ++i)
            expected.add ("Device 1 ZelvoAudio_UploadLDRStart retry");

        if (c.status == 5)
            expected.addArray (
                {"Device 1 ZelvoAudio_UploadLDREnd", "Device 1 Blessing acknowledged", "Device 1 Updating Finished"});
        else
            expected.addArray (
                {"Device 1 LDR Upload Failed To Start", "Device 1 Updating Failed", "DLL Error: Device busy"});

        EXPECT_EQ (test.console.getLines(), expected) << c.failures;
    }
}

TEST (LdrUploadJob, AFailedPartOrEndEndsTheUpload)
{
    struct Case
    {
        SimFault fault;
        juce::uint8 status;
        juce::StringArray calls;
        juce::StringArray lines;
    };

    const Case cases[] = {
        {{"UploadLDRPart", 2, 1, "Checksum"},
         3,
         {"UploadLDRStart", "UploadLDRPart x 2", "GetError"},
         {"Device 1 ZelvoAudio_UploadLDRStart", "Device 1 Updating Failed", "DLL Error: Checksum"}},
        {{"UploadLDREnd", 1, 1, ""},
         6,
         {"UploadLDRStart", "UploadLDRPart x 3", "UploadLDREnd", "GetError"},
         {"Device 1 ZelvoAudio_UploadLDRStart", "Device 1 ZelvoAudio_UploadLDREnd", "Device 1 Updating Failed"}},
    };

    for (const auto& c : cases)
    {
        UploadTestSession test ({c.fault});
        auto image = imageOf (192);
        LdrUploadJob job (test.session, 1, image, 0x10000);
        test.run (job);

        EXPECT_EQ (codeOf (job.outcome().status), c.status);
        EXPECT_EQ (test.foldedCalls(), c.calls);
        EXPECT_EQ (test.console.getLines(), c.lines);
    }
}

TEST (LdrUploadJob, ASecondRunOnTheSameBlockFindsItPadded)
{
    UploadTestSession test;
    auto image = imageOf (100);

    for (int run = 0; run < 2; ++run)
    {
        LdrUploadJob job (test.session, 1, image, 0x10000);
        test.run (job);
        EXPECT_EQ (codeOf (job.outcome().status), 5);
    }

    EXPECT_EQ (image.getSize(), 128u);
    // The first run made Start, two Parts and End (indices 0 to 3). So index 4 is the second run's
    // start, which finds the block already 128 bytes long.
    EXPECT_EQ (test.chain.calls()[4].name, "UploadLDRStart");
    EXPECT_EQ (test.chain.calls()[4].args[1], 128);
}
} // namespace
} // namespace zelvo

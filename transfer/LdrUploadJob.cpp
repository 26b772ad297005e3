/*
 * Uploads an LDR image in three stages: a start call, then 64-byte parts, then an end call after a
 * 2 s wait. Each stage sets the outcome's status before its call, so a failure leaves the stage
 * where it stopped. Every failure prints to the console and keeps the library's error text as the
 * cause. Progress follows the bytes sent.
 */
#include "transfer/LdrUploadJob.h"

#include "device/DeviceErrorText.h"

namespace zelvo
{
namespace
{
constexpr int blockSize = 64;
constexpr int startRetries = 3;
constexpr int retryDelayMs = 1000;
constexpr int firstPartDelayMs = 1000;
constexpr int endDelayMs = 2000;
} // namespace

LdrUploadJob::LdrUploadJob (ChainSession& sessionToUse, int deviceToUpdate, juce::MemoryBlock& imageToSend,
                            int startAddressToUse)
    : session (sessionToUse)
    , device (deviceToUpdate)
    , image (imageToSend)
    , startAddress (startAddressToUse)
{
}

LdrUploadJob::~LdrUploadJob() = default;

void LdrUploadJob::run (JobProgress& progress)
{
    // Clears any earlier outcome, so a rerun starts again from notStarted.
    result = {};
    progress.setProgress (0.0);

    const auto deviceText = juce::String (device);
    // Every failure path shares this; each one sets its own status before calling it.
    const auto fail = [&]
    {
        session.printToConsole ("Device " + deviceText + " Updating Failed");
        result.failed = true;
        result.cause = printDeviceError (session);
    };

    // Rounds up to whole blocks: 130 bytes become (130 + 63) / 64 * 64 = 192, and setSize with
    // true zero-fills the 62 added bytes.
    const auto paddedSize = (image.getSize() + blockSize - 1) / blockSize * blockSize;

    if (image.getSize() < paddedSize)
        image.setSize (paddedSize, true);

    // The pointer is taken after the resize, because setSize may move the block's memory.
    const auto* data = static_cast<const unsigned char*> (image.getData());
    const auto length = (int) image.getSize();
    auto& library = session.device();

    session.printToConsole ("Device " + deviceText + " ZelvoAudio_UploadLDRStart");
    result.status = UploadStatus::starting;
    auto started = library.uploadLdrStart (session.handle, device, length, startAddress) == 0;

    // Makes up to three more start attempts, with a 1 s wait before each one.
    for (int retry = 0; !started && retry < startRetries; ++retry)
    {
        session.clock().waitMs (retryDelayMs);
        session.printToConsole ("Device " + deviceText + " ZelvoAudio_UploadLDRStart retry");
        started = library.uploadLdrStart (session.handle, device, length, startAddress) == 0;
    }

    if (!started)
    {
        session.printToConsole ("Device " + deviceText + " LDR Upload Failed To Start");
        return fail();
    }

    session.clock().waitMs (firstPartDelayMs);
    result.status = UploadStatus::started;

    // Progress is the bytes sent over the total: for 192 bytes the bar reads one third after the
    // first part.
    const auto scale = 1.0f / (float) length;

    for (int offset = 0; offset < length;)
    {
        // After padding, every part is 64 bytes long; jmin only keeps the last part inside the
        // image.
        const auto partLength = juce::jmin (blockSize, length - offset);

        if (library.uploadLdrPart (session.handle, data + offset, partLength) != 0)
        {
            result.status = UploadStatus::partFailed;
            return fail();
        }

        offset += partLength;
        progress.setProgress ((double) (scale * (float) offset));
    }

    session.printToConsole ("Device " + deviceText + " ZelvoAudio_UploadLDREnd");
    result.status = UploadStatus::ending;
    session.clock().waitMs (endDelayMs);

    if (library.uploadLdrEnd (session.handle) != 0)
    {
        result.status = UploadStatus::endFailed;
        return fail();
    }

    session.printToConsole ("Device " + deviceText + " Blessing acknowledged");
    result.status = UploadStatus::succeeded;
    session.printToConsole ("Device " + deviceText + " Updating Finished");
    progress.setProgress (1.0);
}
} // namespace zelvo

/*
 * Runs one firmware upload for a device. It parses the HEX bytes into a HexImage and derives the
 * window-0 range, then drives the library through uploadHexStart, one uploadHexPart per chunk and
 * uploadHexEnd. Each step writes to the session console, and result.status follows the library
 * calls, so after a failed call the status tells which one stopped it. Every failure goes through
 * the fail lambda, which fills result with either the image's refusal or the library's error text.
 */
#include "transfer/HexUploadJob.h"

#include "device/DeviceErrorText.h"
#include "device/FirmwareCatalogue.h"
#include "transfer/HexChunks.h"
#include "transfer/HexImage.h"
#include "transfer/HexImageReader.h"
#include "transfer/SmpsImageCheck.h"

namespace zelvo
{
HexUploadJob::HexUploadJob (ChainSession& sessionToUse, int deviceToUpdate, const juce::MemoryBlock& imageToSend,
                            FirmwareComponent componentToUpdate)
    : session (sessionToUse)
    , device (deviceToUpdate)
    , image (imageToSend)
    , component (componentToUpdate)
    , waitingForBootloader (session.shownText (NEEDS_TRANS ("Waiting for the PIC bootloader to start")))
    , sendingImage (session.shownText (NEEDS_TRANS ("Sending the image")))
{
}

HexUploadJob::~HexUploadJob() = default;

void HexUploadJob::run (JobProgress& progress)
{
    // Resetting result here keeps nothing from an earlier run in this one.
    result = {};
    progress.setProgress (0.0);

    const auto deviceText = juce::String (device);

    const HexConsoleSink print = [this] (const std::string& line) { session.printToConsole (juce::String (line)); };

    // A refused image names its reason (the failure box repeats it); a failed call has the
    // library's own words.
    const auto fail = [&] (HexRefusal refusal = {})
    {
        session.printToConsole ("Uploading Hex file to device " + deviceText + " Failed");
        // printDeviceError is called for refusals too; its text becomes the cause only when the
        // refusal has no reason.
        const auto libraryText = printDeviceError (session);
        result.failed = true;
        result.imageRefused = refusal.reason != nullptr;
        result.refusal = refusal;
        result.cause = result.imageRefused ? juce::String (refusalText (refusal)) : libraryText;
    };

    HexImage hexImage;
    HexRefusal refusal;

    if (!parseHexImage (static_cast<const std::uint8_t*> (image.getData()), image.getSize(), hexImage, print, &refusal))
    {
        session.printToConsole ("Device " + deviceText + " Hex file invalid");
        // A refusal without a reason gets a generic one, so imageRefused is still set for a file
        // the reader rejected.
        return fail (refusal.reason != nullptr ? refusal : HexRefusal{NEEDS_TRANS ("Hex file invalid")});
    }

    const auto range = transferRangeOf (hexImage);

    // No range means window 0 is absent or empty; data only in higher windows is never sent, so
    // such a file is refused before uploadHexStart is called.
    if (!range.has_value())
    {
        const HexRefusal noData{NEEDS_TRANS ("No data for the processor in hex file")};
        session.printToConsole (juce::String (refusalText (noData)));
        session.printToConsole ("Device " + deviceText + " Hex file invalid");
        return fail (noData);
    }

    auto& library = session.device();
    session.printToConsole ("Device " + deviceText + " Hex Upload Starting");
    result.status = UploadStatus::starting;

    if (library.uploadHexStart (session.handle, device, uploadTargetOf (component)) != 0)
    {
        session.printToConsole ("Device " + deviceText + " Hex Upload Failed To Start");
        return fail();
    }

    result.status = UploadStatus::started;
    const auto& facts = factsOf (component);

    // This check runs after uploadHexStart succeeded, so a mismatch fails with the status still at
    // started.
    if (isSmpsComponent (component) && !checkSmpsImage (hexImage, component, device, print))
    {
        session.printToConsole ("Device " + deviceText + " Hex file invalid");
        return fail (HexRefusal{NEEDS_TRANS ("The image is not one for this SMPS processor")});
    }

    if (facts.hexStartWaitMs > 0)
    {
        // The PIC's bootloader takes its time to start; the window says so instead of "0%".
        progress.setStatus (waitingForBootloader);
        // hexStartWaitMs comes from the component's facts; a component with 0 skips both the wait
        // and the two status changes.
        session.clock().waitMs (facts.hexStartWaitMs);
        progress.setStatus (sendingImage);
    }

    bool partFailed = false;
    sendHexChunks (hexImage, *range, facts.hexChunks == HexChunks::smps,
                   [&] (const std::uint8_t* chunk, int length, double newProgress)
                   {
                       // A nonzero return stops sendHexChunks at once, and progress advances only
                       // for parts the library accepted.
                       if (library.uploadHexPart (session.handle, chunk, length, uploadTargetOf (component)) != 0)
                       {
                           partFailed = true;
                           return false;
                       }

                       progress.setProgress (newProgress);
                       return true;
                   });

    if (partFailed)
    {
        result.status = UploadStatus::partFailed;
        return fail();
    }

    session.printToConsole ("Device " + deviceText + " Hex Upload End");
    result.status = UploadStatus::ending;

    if (library.uploadHexEnd (session.handle, uploadTargetOf (component)) != 0)
    {
        result.status = UploadStatus::endFailed;
        return fail();
    }

    session.printToConsole ("Device " + deviceText + " Blessing acknowledged");
    result.status = UploadStatus::succeeded;
    session.printToConsole ("Uploading Hex file to device " + deviceText + " Finished");
    // Progress reaches 1.0 only here, after uploadHexEnd succeeded.
    progress.setProgress (1.0);
}
} // namespace zelvo

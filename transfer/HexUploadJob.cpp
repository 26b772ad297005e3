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
{
}

HexUploadJob::~HexUploadJob() = default;

void HexUploadJob::run (JobProgress& progress)
{
    result = {};
    progress.setProgress (0.0);

    const auto deviceText = juce::String (device);

    // The reader's last line says why it refused a text; the failure box repeats it.
    juce::String readerLine;
    const HexConsoleSink print = [this, &readerLine] (const std::string& line)
    {
        readerLine = juce::String (line);
        session.printToConsole (readerLine);
    };

    // A refused image names its reason; a failed call has the library's own words.
    const auto fail = [&] (const juce::String& refusal = {})
    {
        session.printToConsole ("Uploading Hex file to device " + deviceText + " Failed");
        const auto libraryText = printDeviceError (session);
        result.failed = true;
        result.imageRefused = refusal.isNotEmpty();
        result.cause = refusal.isNotEmpty() ? refusal : libraryText;
    };

    HexImage hexImage;

    if (!parseHexImage (static_cast<const std::uint8_t*> (image.getData()), image.getSize(), hexImage, print))
    {
        session.printToConsole ("Device " + deviceText + " Hex file invalid");
        return fail (readerLine.isNotEmpty() ? readerLine : juce::String ("Hex file invalid"));
    }

    const auto range = transferRangeOf (hexImage);

    if (!range.has_value())
    {
        const juce::String noData ("No data for the processor in hex file");
        session.printToConsole (noData);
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

    if (isSmpsComponent (component) && !checkSmpsImage (hexImage, component, device, print))
    {
        session.printToConsole ("Device " + deviceText + " Hex file invalid");
        return fail ("The image is not one for this SMPS processor");
    }

    if (facts.hexStartWaitMs > 0)
    {
        // The PIC's bootloader takes its time to start; the window says so instead of "0%".
        progress.setStatus ("Waiting for the PIC bootloader to start");
        session.clock().waitMs (facts.hexStartWaitMs);
        progress.setStatus ("Sending the image");
    }

    bool partFailed = false;
    sendHexChunks (hexImage, *range, facts.hexChunks == HexChunks::smps,
                   [&] (const std::uint8_t* chunk, int length, double newProgress)
                   {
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
    progress.setProgress (1.0);
}
} // namespace zelvo

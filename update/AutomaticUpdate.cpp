#include "update/AutomaticUpdate.h"

#include "device/DeviceProperty.h"
#include "device/SpeakerPower.h"
#include "update/ComponentUpdate.h"
#include "update/EmbeddedImage.h"
#include "update/FirmwareCatalogue.h"
#include "update/UpdateObserver.h"
#include "update/UpdatePlan.h"
#include "update/VersionReadout.h"

namespace
{
const juce::String confirmationText =
    "Starting update.\n\n\t\t\tPlease wait for the program to finish and do not unplug any cables or touch any "
    "controls.\n\n\t\t\tZelvo Deck settings might be overwritten during the update so please write them down for "
    "your reference.";

/** Records a component that keeps its firmware: its line, and the observer when one listens. */
void keep (ChainSession& session, int position, const ComponentDecision& decision, const juce::String& deviceLabel,
           const juce::String& partLabel, UpdateTexts& texts)
{
    reportCurrentVersion (session, deviceLabel, partLabel, decision.target, decision.current, texts);

    if (auto* observer = session.updateObserver)
        observer->componentKept (position, decision.component, decision.current, decision.target);
}

bool updateWith (ChainSession& session, int position, const EmbeddedImage& image, UpdateTexts& texts)
{
    auto block = image.copy();
    return updateComponent (session, position, block, image.brings, image.component, texts);
}

UpdateOutcome updateController (ChainSession& session, UpdateTexts& texts)
{
    ControllerReadout readout;

    if (readControllerVersions (session, texts, readout) == ReadoutResult::failed)
        return UpdateOutcome::failed;

    const auto line = firmwareLineOf (readout.platform);

    if (line == FirmwareLine::incompatible)
    {
        texts.failureText << "No file selected for Zelvo Deck, it's incompatible\n";
        return UpdateOutcome::failed;
    }

    const auto& image = line == FirmwareLine::line1 ? controllerImageLine1() : controllerImageLine2();

    const auto decision = decideController (readout, image);

    if (!decision.update)
    {
        keep (session, 0, decision, "Zelvo Deck", "Main program", texts);
        return UpdateOutcome::finished;
    }

    if (updateWith (session, 0, image, texts))
    {
        texts.failureText << "Failed to upload Zelvo Deck firmware\n";
        return UpdateOutcome::failed;
    }

    return UpdateOutcome::finished;
}

// finished here means: this position is done, go on with the next.
UpdateOutcome updateLoudspeaker (ChainSession& session, int position, UpdateTexts& texts)
{
    if (powerUpSpeakers (session, position) != 0)
    {
        // The controller may already be updated: the user must learn that the chain was left part-way.
        session.printToConsole ("Failed to power up");
        texts.failureText << "Failed to power up\n";
        return UpdateOutcome::failed;
    }

    LoudspeakerReadout readout;
    const auto result = readLoudspeakerVersions (session, position, texts, readout);

    if (result == ReadoutResult::failed)
        return UpdateOutcome::failed;

    if (result == ReadoutResult::skipped)
        return UpdateOutcome::finished;

    const auto sola = "Zelvo Sola " + juce::String (position);
    const auto speaker = "Speaker " + juce::String (position);
    const bool noValidPic = (readout.deviceId & NoValidPicImage) != 0;
    const bool noValidDsp = (readout.deviceId & NoValidDspImage) != 0;

    const auto& pic = picAppImage();

    if (noValidPic)
        session.printToConsole (speaker + " no valid PIC image!");

    if (const auto decision = decidePicApp (readout); decision.update)
    {
        if (updateWith (session, position, pic, texts))
        {
            texts.failureText << "Failed to upload Zelvo Sola firmware\n";
            return UpdateOutcome::failed;
        }

        // After an update from a PIC application before 4 the bootloader version is read anew for the decision below.
        if (readout.picApp.major < 4)
        {
            if (session.device().refreshData (session.handle, 0) != 0)
            {
                texts.failureText << "Failed to refresh data\n";
                return UpdateOutcome::failed;
            }

            readout.dspBoot = readComponentVersion (session, position, DspBootloader);
        }
    }
    else
    {
        keep (session, position, decision, sola, "Main program", texts);
    }

    const auto& dspBoot = dspBootloaderImage();

    if (const auto decision = decideDspBootloader (readout); decision.update)
    {
        if (updateWith (session, position, dspBoot, texts))
        {
            texts.failureText << "DSP Bootloader Update not successfully finished\n";
            return UpdateOutcome::failed;
        }
    }
    else
    {
        keep (session, position, decision, sola, "Bootloader", texts);
    }

    const auto& dspApp = dspAppImage();

    if (noValidDsp)
        session.printToConsole (speaker + " no valid DSP image!");

    if (const auto decision = decideDspApp (readout); decision.update)
    {
        if (updateWith (session, position, dspApp, texts))
        {
            texts.failureText << "DSP Update not successfully finished\n";
            return UpdateOutcome::failed;
        }
    }
    else
    {
        keep (session, position, decision, sola, "DSP program", texts);
    }

    if (deviceTypeOf (readout.deviceId) != LoudspeakerWithLmx)
        return UpdateOutcome::finished;

    // The bass module has no validity flag of its own; an invalid DSP image forces it too.
    const auto& lmx = lmxAppImage();

    if (const auto decision = decideLmxApp (readout); decision.update)
    {
        if (updateWith (session, position, lmx, texts))
        {
            texts.failureText << "LMX Update not successfully finished\n";
            return UpdateOutcome::failed;
        }
    }
    else
    {
        keep (session, position, decision, "LMX " + juce::String (position), "Main program", texts);
    }

    return UpdateOutcome::finished;
}
} // namespace

UpdateOutcome runAutomaticUpdate (ChainSession& session, UpdateTexts& texts)
{
    session.printToConsole ("Update - auto");

    if (!session.seams.prompts.confirm (MessageIcon::warning, "Zelvo Update Tool", confirmationText))
    {
        session.printToConsole ("Update auto cancelled");
        return UpdateOutcome::quietEnd;
    }

    if (session.device().getNumDevices (session.handle, &session.numDevices) != 0)
    {
        session.printToConsole ("Failed to get num devices for auto update");
        return UpdateOutcome::failed;
    }

    // The bound is read again every pass: a controller update rediscovers the chain.
    for (int position = 0; position < session.numDevices; ++position)
    {
        session.printToConsole ("----");

        const auto outcome =
            position == 0 ? updateController (session, texts) : updateLoudspeaker (session, position, texts);

        if (outcome != UpdateOutcome::finished)
            return outcome;

        texts.summaryText << " \n";
    }

    return UpdateOutcome::finished;
}

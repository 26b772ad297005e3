#include "update/AutomaticUpdate.h"

#include "device/DeviceProperty.h"
#include "device/SpeakerPower.h"
#include "update/CheckedRead.h"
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

/** What became of one component of a device. */
enum class StepResult
{
    kept,
    updated,
    failed
};

/** Applies one decision: uploads the built-in image when it is due (adding the failure line
    when that fails), else records the version the component keeps, for the summary and for
    the observer when one listens. */
StepResult bringUp (ChainSession& session, int position, const ComponentDecision& decision, const EmbeddedImage& image,
                    const char* failureLine, const juce::String& deviceLabel, const juce::String& partLabel,
                    UpdateTexts& texts)
{
    if (!decision.update)
    {
        reportCurrentVersion (session, deviceLabel, partLabel, decision.target, decision.current, texts);

        if (auto* observer = session.updateObserver)
            observer->componentKept (position, decision.component, decision.current, decision.target);

        return StepResult::kept;
    }

    auto block = image.copy();

    if (updateComponent (session, position, block, image.brings, image.component, texts))
    {
        texts.failureText << failureLine;
        return StepResult::failed;
    }

    return StepResult::updated;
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
    const auto result = bringUp (session, 0, decideController (readout, image), image,
                                 "Failed to upload Zelvo Deck firmware\n", "Zelvo Deck", "Main program", texts);

    return result == StepResult::failed ? UpdateOutcome::failed : UpdateOutcome::finished;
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
    const auto readoutResult = readLoudspeakerVersions (session, position, texts, readout);

    if (readoutResult == ReadoutResult::failed)
        return UpdateOutcome::failed;

    if (readoutResult == ReadoutResult::skipped)
        return UpdateOutcome::finished;

    const auto sola = "Zelvo Sola " + juce::String (position);
    const auto speaker = "Speaker " + juce::String (position);

    if ((readout.deviceId & NoValidPicImage) != 0)
        session.printToConsole (speaker + " no valid PIC image!");

    const auto pic = bringUp (session, position, decidePicApp (readout), picAppImage(),
                              "Failed to upload Zelvo Sola firmware\n", sola, "Main program", texts);

    if (pic == StepResult::failed)
        return UpdateOutcome::failed;

    // After an update from a PIC application before 4 the bootloader version is read anew for the decision below.
    if (pic == StepResult::updated && readout.picApp.major < 4)
    {
        if (session.device().refreshData (session.handle, 0) != 0)
        {
            texts.failureText << "Failed to refresh data\n";
            return UpdateOutcome::failed;
        }

        const auto dspBoot = readCheckedComponentVersion (session, position, DspBootloader, texts);

        if (!dspBoot.has_value())
            return UpdateOutcome::failed;

        readout.dspBoot = *dspBoot;
    }

    if (bringUp (session, position, decideDspBootloader (readout), dspBootloaderImage(),
                 "DSP Bootloader Update not successfully finished\n", sola, "Bootloader", texts) == StepResult::failed)
        return UpdateOutcome::failed;

    if ((readout.deviceId & NoValidDspImage) != 0)
        session.printToConsole (speaker + " no valid DSP image!");

    if (bringUp (session, position, decideDspApp (readout), dspAppImage(), "DSP Update not successfully finished\n",
                 sola, "DSP program", texts) == StepResult::failed)
        return UpdateOutcome::failed;

    if (deviceTypeOf (readout.deviceId) != LoudspeakerWithLmx)
        return UpdateOutcome::finished;

    // The bass module has no validity flag of its own; an invalid DSP image forces it too.
    if (bringUp (session, position, decideLmxApp (readout), lmxAppImage(), "LMX Update not successfully finished\n",
                 "LMX " + juce::String (position), "Main program", texts) == StepResult::failed)
        return UpdateOutcome::failed;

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

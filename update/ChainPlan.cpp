#include "update/ChainPlan.h"

#include "device/DeviceProperty.h"
#include "update/CheckedRead.h"
#include "update/ComponentUpdate.h"
#include "update/FirmwareCatalogue.h"
#include "update/VersionReadout.h"

namespace zelvo
{
namespace
{
PlannedStep stepFor (int position, const ComponentDecision& decision, const EmbeddedImage& image,
                     const char* failureLine, const juce::String& deviceLabel, const juce::String& partLabel,
                     const juce::String& notice = {})
{
    return {position, decision, &image, failureLine, deviceLabel, partLabel, notice};
}

bool followController (ChainSession& session, UpdateTexts& texts, PlanFollower& follower)
{
    ControllerReadout readout;

    if (readControllerVersions (session, texts, readout) == ReadoutResult::failed)
        return false;

    const auto line = firmwareLineOf (readout.platform);

    if (line == FirmwareLine::incompatible)
    {
        texts.failureText << "No file selected for Zelvo Deck, it's incompatible\n";
        texts.failure.kind = FailureKind::incompatible;
        return false;
    }

    const auto& image = line == FirmwareLine::line1 ? controllerImageLine1() : controllerImageLine2();
    const auto step = stepFor (0, decideController (readout, image), image, "Failed to upload Zelvo Deck firmware\n",
                               "Zelvo Deck", "Main program");

    return follower.follow (session, step, texts) != StepResult::failed;
}

// Re-reads the DSP bootloader into the readout after the PIC application was updated.
bool rereadDspBootloader (ChainSession& session, int position, LoudspeakerReadout& readout, UpdateTexts& texts)
{
    if (session.device().refreshData (session.handle, 0) != 0)
    {
        texts.failureText << "Failed to refresh data\n";
        return false;
    }

    const auto dspBoot = readCheckedComponentVersion (session, position, FirmwareComponent::DspBootloader, texts);

    if (!dspBoot.has_value())
        return false;

    readout.dspBoot = *dspBoot;
    return true;
}

bool followLoudspeaker (ChainSession& session, int position, UpdateTexts& texts, PlanFollower& follower)
{
    if (!powerUpForUpdate (session, position, texts))
        return false;

    LoudspeakerReadout readout;
    const auto readoutResult = readLoudspeakerVersions (session, position, texts, readout);

    if (readoutResult != ReadoutResult::ok)
        return readoutResult == ReadoutResult::skipped;

    const auto sola = "Zelvo Sola " + juce::String (position);
    const auto speaker = "Speaker " + juce::String (position);
    const auto noValidPic =
        (readout.deviceId & NoValidPicImage) != 0 ? speaker + " no valid PIC image!" : juce::String();
    const auto noValidDsp =
        (readout.deviceId & NoValidDspImage) != 0 ? speaker + " no valid DSP image!" : juce::String();

    const auto pic =
        follower.follow (session,
                         stepFor (position, decidePicApp (readout), picAppImage(),
                                  "Failed to upload Zelvo Sola firmware\n", sola, "Main program", noValidPic),
                         texts);

    if (pic == StepResult::failed)
        return false;

    // After an update from a PIC application before 4 the bootloader version is read anew for the decision below.
    if (pic == StepResult::updated && readout.picApp.major < 4 &&
        !rereadDspBootloader (session, position, readout, texts))
        return false;

    if (follower.follow (session,
                         stepFor (position, decideDspBootloader (readout), dspBootloaderImage(),
                                  "DSP Bootloader Update not successfully finished\n", sola, "Bootloader"),
                         texts) == StepResult::failed)
        return false;

    if (follower.follow (session,
                         stepFor (position, decideDspApp (readout), dspAppImage(),
                                  "DSP Update not successfully finished\n", sola, "DSP program", noValidDsp),
                         texts) == StepResult::failed)
        return false;

    if (deviceTypeOf (readout.deviceId) != DeviceType::LoudspeakerWithLmx)
        return true;

    // The bass module has no validity flag of its own; an invalid DSP image forces it too.
    return follower.follow (session,
                            stepFor (position, decideLmxApp (readout), lmxAppImage(),
                                     "LMX Update not successfully finished\n", "LMX " + juce::String (position),
                                     "Main program"),
                            texts) != StepResult::failed;
}
} // namespace

bool followChainPlan (ChainSession& session, UpdateTexts& texts, PlanFollower& follower)
{
    for (int position = 0; position < session.numDevices; ++position)
    {
        session.printToConsole ("----");

        const bool ok = position == 0 ? followController (session, texts, follower)
                                      : followLoudspeaker (session, position, texts, follower);

        if (!ok)
            return false;

        follower.deviceDone (texts);
    }

    return true;
}
} // namespace zelvo

#include "update/ChainPlan.h"

#include "device/DeviceProperty.h"
#include "device/FirmwareCatalogue.h"
#include "update/CheckedRead.h"
#include "update/ComponentUpdate.h"
#include "update/UpdateObserver.h"
#include "update/VersionReadout.h"

namespace zelvo
{
namespace
{
// The device as the summary names it: the controller by its model alone, any other with its
// position, e.g. "LMX 2".
juce::String planDeviceLabel (FirmwareComponent component, int position)
{
    const auto& facts = factsOf (component);
    const juce::String device (facts.planDevice);
    return facts.onController ? device : device + " " + juce::String (position);
}

// The failure line and labels are the component's, from the catalogue.
PlannedStep stepFor (int position, const ComponentDecision& decision, const EmbeddedImage& image,
                     const juce::String& notice = {})
{
    PlannedStep step;
    step.position = position;
    step.decision = decision;
    step.image = &image;
    step.failureLine = factsOf (image.component).planFailureLine;
    step.deviceLabel = planDeviceLabel (image.component, position);
    step.partLabel = factsOf (image.component).planPart;
    step.notice = notice;
    return step;
}

// A loudspeaker's component against the built-in image; an image-validity flag that forces the
// update is announced first where the component's entry says so.
PlannedStep loudspeakerStep (int position, const LoudspeakerReadout& readout, FirmwareVersion current,
                             const EmbeddedImage& image)
{
    const auto& facts = factsOf (image.component);
    const bool flagged = (readout.deviceId & facts.forcingFlag) != 0;
    const auto notice = facts.warnsWhenForced && flagged
                            ? "Speaker " + juce::String (position) + " " + facts.forcedReason + "!"
                            : juce::String();

    return stepFor (position, decideLoudspeakerComponent (image, current, readout.deviceId), image, notice);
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
    return follower.follow (session, stepFor (0, decideController (readout, image), image), texts) !=
           StepResult::failed;
}

// Re-reads the DSP bootloader into the readout after the PIC application was updated.
bool rereadDspBootloader (ChainSession& session, int position, LoudspeakerReadout& readout, UpdateTexts& texts)
{
    if (!refreshOrSay (session, texts, RefreshFailureLine::failureTextOnly))
        return false;

    const auto dspBoot = readCheckedComponentVersion (session, position, FirmwareComponent::DspBootloader, texts);

    if (!dspBoot.has_value())
        return false;

    readout.dspBoot = *dspBoot;
    return true;
}

// A position of a type this tool does not update is not passed over in silence: the user learns
// that a device on the chain was left as it is.
void leaveAlone (ChainSession& session, int position, int deviceId, UpdateTexts& texts)
{
    const auto line = "Speaker " + juce::String (position) + ": device type " +
                      juce::String (codeOf (deviceTypeOf (deviceId))) + " is not one this tool updates, left as it is";
    session.printToConsole (line);
    texts.summaryText << line << "\n";
    ++texts.devicesLeftAlone;

    if (auto* observer = session.updateObserver)
        observer->deviceLeftAlone (position, deviceId);
}

bool followLoudspeaker (ChainSession& session, int position, UpdateTexts& texts, PlanFollower& follower)
{
    if (!powerUpForUpdate (session, position, texts))
        return false;

    LoudspeakerReadout readout;
    const auto readoutResult = readLoudspeakerVersions (session, position, texts, readout);

    if (readoutResult == ReadoutResult::skipped)
        leaveAlone (session, position, readout.deviceId, texts);

    if (readoutResult != ReadoutResult::ok)
        return readoutResult == ReadoutResult::skipped;

    const auto pic =
        follower.follow (session, loudspeakerStep (position, readout, readout.picApp, picAppImage()), texts);

    if (pic == StepResult::failed)
        return false;

    // After an update from a PIC application before 4 the bootloader version is read anew for the decision below.
    if (pic == StepResult::updated && readout.picApp.major < 4 &&
        !rereadDspBootloader (session, position, readout, texts))
        return false;

    if (follower.follow (session, loudspeakerStep (position, readout, readout.dspBoot, dspBootloaderImage()), texts) ==
        StepResult::failed)
        return false;

    if (follower.follow (session, loudspeakerStep (position, readout, readout.dspApp, dspAppImage()), texts) ==
        StepResult::failed)
        return false;

    if (deviceTypeOf (readout.deviceId) != DeviceType::LoudspeakerWithLmx)
        return true;

    return follower.follow (session, loudspeakerStep (position, readout, readout.lmxApp, lmxAppImage()), texts) !=
           StepResult::failed;
}
} // namespace

bool followChainPlan (ChainSession& session, UpdateTexts& texts, PlanFollower& follower)
{
    for (int position = 0; position < session.numDevices; ++position)
    {
        session.printToConsole ("----");

        const bool ok = position == 0 ? followController (session, texts, follower)
                                      : followLoudspeaker (session, position, texts, follower);

        // Positions lost in the controller's restart end the walk before any of them is touched.
        if (!ok || texts.chainShrank)
            return false;

        follower.deviceDone (texts);
    }

    return true;
}
} // namespace zelvo

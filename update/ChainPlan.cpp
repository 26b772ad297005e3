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

bool followController (ChainSession& session, UpdateResult& result, PlanFollower& follower)
{
    ControllerReadout readout;

    if (readControllerVersions (session, result, readout) == ReadoutResult::failed)
        return false;

    const auto line = firmwareLineOf (readout.platform);

    if (line == FirmwareLine::incompatible)
    {
        result.failureLines.push_back (UpdateLine::of (LineKind::controllerIncompatible));
        result.failure.kind = FailureKind::incompatible;
        return false;
    }

    const auto& image = line == FirmwareLine::line1 ? controllerImageLine1() : controllerImageLine2();
    return follower.follow (session, stepFor (0, decideController (readout, image), image), result) !=
           StepResult::failed;
}

// Re-reads the DSP bootloader into the readout after the PIC application was updated.
bool rereadDspBootloader (ChainSession& session, int position, LoudspeakerReadout& readout, UpdateResult& result)
{
    if (!refreshOrSay (session, result, RefreshFailureLine::failureLinesOnly))
        return false;

    const auto dspBoot = readCheckedComponentVersion (session, position, FirmwareComponent::DspBootloader, result);

    if (!dspBoot.has_value())
        return false;

    readout.dspBoot = *dspBoot;
    return true;
}

// A position of a type this tool does not update is not passed over in silence: the user learns
// that a device on the chain was left as it is.
void leaveAlone (ChainSession& session, int position, int deviceId, UpdateResult& result)
{
    saySummary (session, result, UpdateLine::leftAlone (position, codeOf (deviceTypeOf (deviceId))));
    ++result.devicesLeftAlone;

    if (auto* observer = session.updateObserver)
        observer->deviceLeftAlone (position, deviceId);
}

bool followLoudspeaker (ChainSession& session, int position, UpdateResult& result, PlanFollower& follower)
{
    if (!powerUpForUpdate (session, position, result))
        return false;

    LoudspeakerReadout readout;
    const auto readoutResult = readLoudspeakerVersions (session, position, result, readout);

    if (readoutResult == ReadoutResult::skipped)
        leaveAlone (session, position, readout.deviceId, result);

    if (readoutResult != ReadoutResult::ok)
        return readoutResult == ReadoutResult::skipped;

    const auto pic =
        follower.follow (session, loudspeakerStep (position, readout, readout.picApp, picAppImage()), result);

    if (pic == StepResult::failed)
        return false;

    // After an update from a PIC application before 4 the bootloader version is read anew for the decision below.
    if (pic == StepResult::updated && readout.picApp.major < 4 &&
        !rereadDspBootloader (session, position, readout, result))
        return false;

    if (follower.follow (session, loudspeakerStep (position, readout, readout.dspBoot, dspBootloaderImage()), result) ==
        StepResult::failed)
        return false;

    if (follower.follow (session, loudspeakerStep (position, readout, readout.dspApp, dspAppImage()), result) ==
        StepResult::failed)
        return false;

    if (deviceTypeOf (readout.deviceId) != DeviceType::LoudspeakerWithLmx)
        return true;

    return follower.follow (session, loudspeakerStep (position, readout, readout.lmxApp, lmxAppImage()), result) !=
           StepResult::failed;
}
} // namespace

bool followChainPlan (ChainSession& session, UpdateResult& result, PlanFollower& follower)
{
    for (int position = 0; position < session.numDevices; ++position)
    {
        session.printToConsole ("----");

        const bool ok = position == 0 ? followController (session, result, follower)
                                      : followLoudspeaker (session, position, result, follower);

        // Positions lost in the controller's restart end the walk before any of them is touched.
        if (!ok || result.chainShrank)
            return false;

        follower.deviceDone (result);
    }

    return true;
}
} // namespace zelvo

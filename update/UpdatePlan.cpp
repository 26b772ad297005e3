/*
 * Decides for each component whether its built-in image is applied, with an English reason. Both
 * public functions fill the decision through decide and differ only in what forces it: for the
 * controller, a device ID other than the controller's code; for a loudspeaker component, its
 * catalogue entry's flag set in the device word.
 */
#include "update/UpdatePlan.h"

#include "device/DeviceProperty.h"
#include "device/FirmwareCatalogue.h"

namespace zelvo
{
namespace
{
ComponentDecision decide (const EmbeddedImage& image, FirmwareVersion current, int deviceId, bool forced,
                          const juce::String& forcedReason)
{
    ComponentDecision decision;
    decision.deviceId = deviceId;
    decision.component = image.component;
    decision.current = current;
    decision.target = image.brings;

    // Behind is tested before forced, so a component that is both gets the behind reason; forcing
    // only matters at or above the image, e.g. current equal to the image and forced gives update
    // with forcedReason.
    if (isBehind (current, image.brings))
    {
        decision.update = true;
        decision.reason = "behind the built-in " + image.brings.toText();
    }
    else if (forced)
    {
        decision.update = true;
        decision.reason = forcedReason;
    }
    else if (current == image.brings)
        decision.reason = "up to date";
    else
        decision.reason = "newer than the built-in " + image.brings.toText();

    return decision;
}
} // namespace

ComponentDecision decideController (const ControllerReadout& readout, const EmbeddedImage& image)
{
    constexpr auto controller = codeOf (DeviceType::Controller);
    return decide (image, readout.app, readout.deviceId, readout.deviceId != controller,
                   "device ID " + juce::String (readout.deviceId) + " is not " + juce::String (controller));
}

ComponentDecision decideLoudspeakerComponent (const EmbeddedImage& image, FirmwareVersion current, int deviceId)
{
    const auto& facts = factsOf (image.component);
    return decide (image, current, deviceId, (deviceId & facts.forcingFlag) != 0, facts.forcedReason);
}
} // namespace zelvo

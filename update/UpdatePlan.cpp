#include "update/UpdatePlan.h"

#include "device/DeviceProperty.h"

namespace zelvo
{
namespace
{
ComponentDecision decide (const EmbeddedImage& image, FirmwareVersion current, bool forced,
                          const juce::String& forcedReason)
{
    ComponentDecision decision;
    decision.component = image.component;
    decision.current = current;
    decision.target = image.brings;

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
    return decide (image, readout.app, readout.deviceId != controller,
                   "device ID " + juce::String (readout.deviceId) + " is not " + juce::String (controller));
}

ComponentDecision decidePicApp (const LoudspeakerReadout& readout)
{
    return decide (picAppImage(), readout.picApp, (readout.deviceId & NoValidPicImage) != 0, "no valid PIC image");
}

ComponentDecision decideDspBootloader (const LoudspeakerReadout& readout)
{
    return decide (dspBootloaderImage(), readout.dspBoot, (readout.deviceId & NoValidDspImage) != 0,
                   "no valid DSP image");
}

ComponentDecision decideDspApp (const LoudspeakerReadout& readout)
{
    return decide (dspAppImage(), readout.dspApp, (readout.deviceId & NoValidDspImage) != 0, "no valid DSP image");
}

ComponentDecision decideLmxApp (const LoudspeakerReadout& readout)
{
    return decide (lmxAppImage(), readout.lmxApp, (readout.deviceId & NoValidDspImage) != 0, "no valid DSP image");
}
} // namespace zelvo

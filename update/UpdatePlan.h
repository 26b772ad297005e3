#pragma once

#include "update/EmbeddedImage.h"
#include "update/VersionReadout.h"

namespace zelvo
{
/** Whether the built-in image is applied to one component, and why. */
struct ComponentDecision
{
    FirmwareComponent component = FirmwareComponent::PicApp;
    FirmwareVersion current;
    FirmwareVersion target;
    bool update = false;
    juce::String reason;
};

/** The controller's main application against the image of its firmware line. */
ComponentDecision decideController (const ControllerReadout& readout, const EmbeddedImage& image);

/** A loudspeaker's PIC application: behind, or flagged as holding no valid PIC image. */
ComponentDecision decidePicApp (const LoudspeakerReadout& readout);

/** A loudspeaker's DSP bootloader: behind, or flagged as holding no valid DSP image. */
ComponentDecision decideDspBootloader (const LoudspeakerReadout& readout);

/** A loudspeaker's DSP application: behind, or flagged as holding no valid DSP image. */
ComponentDecision decideDspApp (const LoudspeakerReadout& readout);

/** The bass module's application: behind, or forced by the loudspeaker's invalid-DSP flag. */
ComponentDecision decideLmxApp (const LoudspeakerReadout& readout);
} // namespace zelvo

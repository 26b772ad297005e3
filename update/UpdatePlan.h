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
    juce::String reason; ///< why, in English (the console, the log and the command line's JSON)
    int deviceId = 0;    ///< the device ID or word read, which may force the update
};

/** The controller's main application against the image of its firmware line. */
ComponentDecision decideController (const ControllerReadout& readout, const EmbeddedImage& image);

/** A loudspeaker's component (or its bass module's) against its built-in image: behind, or
    forced by the image-validity flag of the device word that the component's catalogue entry
    names (the bass module has none of its own: an invalid DSP image forces it). */
ComponentDecision decideLoudspeakerComponent (const EmbeddedImage& image, FirmwareVersion current, int deviceId);
} // namespace zelvo

#pragma once

#include "device/ChainSession.h"
#include "device/DeviceProperty.h"
#include "device/FirmwareComponent.h"
#include "update/FirmwareVersion.h"

#include <optional>

namespace zelvo
{
/** The controller's firmware line, from its platform version. */
enum class FirmwareLine
{
    line1,
    line2,
    incompatible
};

/** Sets model and part to the component's console names; leaves both as they were for an
    unknown component. */
void componentNames (FirmwareComponent component, juce::String& model, juce::String& part);

/** The property that holds the component's version; DeviceId for an unknown component and for
    the DSP filters, which have no version of their own. */
DeviceProperty versionPropertyOf (FirmwareComponent component) noexcept;

/** True when the component's version property is its own, so that reading it back tells
    whether this very upload arrived. Not for the secondary SMPS pair, which share one
    property, nor for the DSP filters, whose "version" is the device word. */
bool readBackVerifies (FirmwareComponent component) noexcept;

/** True for the components that travel as Intel HEX (0 to 5). */
bool isHexComponent (FirmwareComponent component) noexcept;

/** The load address of an LDR component (6 to 9); nothing for any other. */
std::optional<int> ldrStartAddressOf (FirmwareComponent component) noexcept;

/** Line 1 below platform 1.0 with a minor below 3; line 2 from 1.0 on, and for 0.10 and 0.11. */
FirmwareLine firmwareLineOf (FirmwareVersion platform) noexcept;

/** Reads the component's version at a chain position, without refreshing first. A read the
    library does not answer leaves its half at 0. */
FirmwareVersion readComponentVersion (ChainSession& session, int position, FirmwareComponent component);
} // namespace zelvo

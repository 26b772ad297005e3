#pragma once

#include "device/ChainSession.h"
#include "device/FirmwareComponent.h"
#include "update/FirmwareVersion.h"
#include "update/UpdateTexts.h"

namespace zelvo
{
/** Switches the speakers on before a loudspeaker position is read or written (the controller
    needs nothing); false, with "Failed to power up" printed and in failureText, when that fails. */
[[nodiscard]] bool powerUpForUpdate (ChainSession& session, int position, UpdateTexts& texts);

/** Brings one component of one chain position to the given image: power-up, announce, upload,
    reboot wait, read back, verdict. True when the step ran to the readout, whatever the
    verdict; false when it failed (its line is in failureText). The image may be padded in place. */
[[nodiscard]] bool updateComponent (ChainSession& session, int position, juce::MemoryBlock& image,
                                    FirmwareVersion target, FirmwareComponent component, UpdateTexts& texts);

/** Between steps: true when a stop was requested, which the run now honours; the interrupted
    line is then printed and in failureText, and nothing more may start. */
[[nodiscard]] bool stopRequestedHere (ChainSession& session, UpdateTexts& texts);
} // namespace zelvo

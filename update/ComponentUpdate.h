#pragma once

#include "device/ChainSession.h"
#include "device/FirmwareComponent.h"
#include "update/FirmwareVersion.h"
#include "update/UpdateResult.h"

namespace zelvo
{
/** Switches the speakers on before a loudspeaker position is read or written (the controller
    needs nothing); false, with "Failed to power up" printed and among the failure lines, when that fails. */
[[nodiscard]] bool powerUpForUpdate (ChainSession& session, int position, UpdateResult& result);

/** Brings one component of one chain position to the given image: power-up, announce, upload,
    reboot wait, read back, verdict. True when the step ran to the readout, whatever the
    verdict; false when it failed (its line is among the failure lines). The image may be padded in place. */
[[nodiscard]] bool updateComponent (ChainSession& session, int position, juce::MemoryBlock& image,
                                    FirmwareVersion target, FirmwareComponent component, UpdateResult& result);

/** Between steps: true when a stop was requested, which the run now honours; the interrupted
    line is then printed and among the failure lines, and nothing more may start. */
[[nodiscard]] bool stopRequestedHere (ChainSession& session, UpdateResult& result);
} // namespace zelvo

#pragma once

#include "core/Job.h"
#include "device/ChainSession.h"
#include "device/FirmwareComponent.h"
#include "update/FirmwareVersion.h"
#include "update/UpdateTexts.h"

#include <memory>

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

/** Prints the step's announcement and returns it: it is also the upload window's title. */
juce::String announceStep (ChainSession& session, int position, const juce::String& model, const juce::String& part,
                           FirmwareVersion target);

/** Prints the upload failure line with the session's upload status and adds it to failureText. */
void reportUploadFailure (ChainSession& session, UpdateTexts& texts, int position, const juce::String& model,
                          const juce::String& part);

/** Gives a device 10 s to restart, behind the job runner's window. */
void waitForReboot (ChainSession& session, const juce::String& model);

/** The HEX upload job for one position and component; the image must outlive the job. */
std::unique_ptr<Job> makeHexWorker (ChainSession& session, int position, const juce::MemoryBlock& image,
                                    FirmwareComponent component);
} // namespace zelvo

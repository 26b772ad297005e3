#pragma once

#include "device/ChainSession.h"
#include "update/FirmwareVersion.h"
#include "update/UpdateResult.h"

namespace zelvo
{
/** How a readout ended. */
enum class ReadoutResult
{
    ok,
    skipped, ///< the position holds no loudspeaker
    failed   ///< its line is among the failure lines
};

/** The controller's values that the update decides on. */
struct ControllerReadout
{
    int deviceId = 0;
    FirmwareVersion app;
    FirmwareVersion platform;
};

/** A loudspeaker's values that the update decides on; lmxApp only for type 4. */
struct LoudspeakerReadout
{
    int deviceId = 0;
    FirmwareVersion dspApp;
    int serial = 0;
    FirmwareVersion dspBoot;
    FirmwareVersion picApp;
    FirmwareVersion picBoot;
    FirmwareVersion lmxApp;
};

/** Reads position 0, waiting up to 9 s while its application still reads 0.0. */
[[nodiscard]] ReadoutResult readControllerVersions (ChainSession& session, UpdateResult& result,
                                                    ControllerReadout& readout);

/** Reads one loudspeaker position, waiting up to 9 s while its DSP still boots (unless the
    device flags its DSP image as invalid). Skipped for a position of any other type. */
[[nodiscard]] ReadoutResult readLoudspeakerVersions (ChainSession& session, int position, UpdateResult& result,
                                                     LoudspeakerReadout& readout);

/** Records a part that needs no update: up to date, or newer than the target. */
void reportCurrentVersion (ChainSession& session, const juce::String& deviceLabel, const juce::String& partLabel,
                           FirmwareVersion target, FirmwareVersion current, UpdateResult& result);

/** Records the end of an upload whose read-back cannot show which image arrived (see
    readBackVerifies): the upload was sent, and no verdict either way. */
void reportUnverifiedUpload (ChainSession& session, UpdateResult& result, int position, const juce::String& model,
                             const juce::String& part, FirmwareVersion target, FirmwareVersion after);

/** Records the verdict after an upload: updated, or the version the device reports instead. */
void reportNewVersion (ChainSession& session, UpdateResult& result, int position, const juce::String& model,
                       const juce::String& part, FirmwareVersion target, FirmwareVersion before, FirmwareVersion after);
} // namespace zelvo

#pragma once

#include "device/ChainSession.h"
#include "device/DeviceProperty.h"
#include "update/FirmwareVersion.h"
#include "update/UpdateTexts.h"

#include <optional>

/** "Zelvo Deck" at position 0, "Speaker {position}" further down the chain. */
juce::String deviceNameAt (int position);

/** The property's name as the library's table gives it, e.g. "DspAppVersion". */
juce::String propertyNameOf (int property);

/** Both halves of a version, or nothing when either library call fails. Records nothing:
    for the boot waits, where a failed read only means the processor is not up yet. */
std::optional<FirmwareVersion> tryReadVersion (ChainSession& session, int position, int property);

/** Records a read that failed where its value decides what the tool does: prints
    "Failed to read {property} from {device}" and adds the line to failureText. */
void reportFailedRead (ChainSession& session, int position, int property, UpdateTexts& texts);

/** One value whose result decides what is flashed, skipped or reported; nothing (with the
    failed read recorded) when the library call fails. */
std::optional<int> readCheckedValue (ChainSession& session, int position, int property, UpdateTexts& texts);

/** A version read as readCheckedValue reads one value. */
std::optional<FirmwareVersion> readCheckedVersion (ChainSession& session, int position, int property,
                                                   UpdateTexts& texts);

/** A component's version from its version property, read as readCheckedValue reads one value. */
std::optional<FirmwareVersion> readCheckedComponentVersion (ChainSession& session, int position, int component,
                                                            UpdateTexts& texts);

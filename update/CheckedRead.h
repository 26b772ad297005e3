#pragma once

#include "device/ChainSession.h"
#include "device/DeviceProperty.h"
#include "device/FirmwareComponent.h"
#include "update/FirmwareVersion.h"
#include "update/UpdateResult.h"

#include <optional>

namespace zelvo
{
/** "Zelvo Deck" at position 0, "Speaker {position}" further down the chain. */
juce::String deviceNameAt (int position);

/** The property's name as the library's table gives it, e.g. "DspAppVersion". */
juce::String propertyNameOf (DeviceProperty property);

/** What a version read does when its first half, the major, is not answered. */
enum class AfterFailedMajor
{
    stop,     ///< the minor is not asked for: the version counts as unread
    readMinor ///< the minor is asked for anyway, by reads whose results nobody examines
};

/** The one read of a version's two halves: sub-index 0 into version.major, then sub-index 1
    into version.minor. True when the library answered both; a half it does not answer keeps
    what it held. */
[[nodiscard]] bool readVersionPair (DeviceLibrary& library, InterfaceHandle handle, int position,
                                    DeviceProperty property, FirmwareVersion& version,
                                    AfterFailedMajor afterFailedMajor);

/** Where a refresh that the library refuses is told, besides the failure lines. */
enum class RefreshFailureLine
{
    failureLinesOnly,
    alsoOnConsole
};

/** Asks the library to read the chain's values anew, before they are read. False when it
    refuses: "Failed to refresh data" is added to the failure lines (and printed, when asked). */
[[nodiscard]] bool refreshOrSay (ChainSession& session, UpdateResult& result, RefreshFailureLine line);

/** Both halves of a version, or nothing when either library call fails (the minor is not
    asked for after a failed major). Records nothing: for the boot waits, where a failed read
    only means the processor is not up yet. */
[[nodiscard]] std::optional<FirmwareVersion> tryReadVersion (ChainSession& session, int position,
                                                             DeviceProperty property);

/** Records a read that failed where its value decides what the tool does: prints
    "Failed to read {property} from {device}" and adds the line to the failure lines. */
void reportFailedRead (ChainSession& session, int position, DeviceProperty property, UpdateResult& result);

/** One value whose result decides what is flashed, skipped or reported; nothing (with the
    failed read recorded) when the library call fails. */
[[nodiscard]] std::optional<int> readCheckedValue (ChainSession& session, int position, DeviceProperty property,
                                                   UpdateResult& result);

/** A version read as readCheckedValue reads one value. */
[[nodiscard]] std::optional<FirmwareVersion> readCheckedVersion (ChainSession& session, int position,
                                                                 DeviceProperty property, UpdateResult& result);

/** Reads the component's version at a chain position, without refreshing first. The results
    are not examined: a half the library does not answer stays 0. */
FirmwareVersion readComponentVersion (ChainSession& session, int position, FirmwareComponent component);

/** A component's version from its version property, read as readCheckedValue reads one value. */
[[nodiscard]] std::optional<FirmwareVersion>
readCheckedComponentVersion (ChainSession& session, int position, FirmwareComponent component, UpdateResult& result);
} // namespace zelvo

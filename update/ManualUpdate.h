#pragma once

#include "device/ChainSession.h"
#include "device/DeviceProperty.h"
#include "device/FirmwareComponent.h"
#include "update/FinishUpdate.h"
#include "update/FirmwareVersion.h"

#include <functional>
#include <optional>
#include <vector>

namespace zelvo
{
/** Reads a whole file into the block; false when it cannot be read whole. */
using FirmwareFileReader = std::function<bool (const juce::File&, juce::MemoryBlock&)>;

/** The folder the file dialog starts in: "firmware" next to the program file. */
juce::File firmwareFolder();

/** True when a file of this size, padded to whole 64-byte parts, fits the length the library
    takes: a larger one would go out cut short. */
bool fitsUploadLength (juce::int64 fileSize) noexcept;

/** The file dialog's pattern: every extension of the catalogue's manual files, in its order. */
extern const juce::String firmwareFilePatterns;

/** The file dialog of a manual update: its title and the file kinds it lists. */
struct FileDialogText
{
    juce::String title = "Select firmware file";
    juce::String patterns = firmwareFilePatterns;
};

/** A device on the chain as the single-device update offers it. */
struct ChainDevice
{
    int position = 0;
    juce::String model;  ///< "Zelvo Sola", "Zelvo Sola with Zelvo LMX", ...
    juce::String serial; ///< "unknown" when not answered
    std::optional<DeviceType> type;

    /** "Device 1: Zelvo Sola, serial number 2001". */
    juce::String describe() const;
};

/** Every device the chain counts (positions 0 to numDevices - 1), with the model and serial
    number each answers. */
std::vector<ChainDevice> readChainDevices (ChainSession& session);

/** The file dialog's pattern for one device: the extensions of the processors it has. */
juce::String filePatternsFor (const ChainDevice& device);

/** Why a file may be wrong for its processor, one sentence each: the processor is not on the
    device, the name carries no version, or the version is older than the one running. None
    stops the upload; the confirmation names them and starts on Cancel. */
juce::StringArray uploadWarnings (std::optional<DeviceType> type, FirmwareComponent component,
                                  std::optional<FirmwareVersion> running, FirmwareVersion target);

/** Uploads one firmware file that the user picks to the processor its extension names, at the
    given chain position; the version its name carries is the one the device must report after. */
UpdateOutcome runManualUpdate (ChainSession& session, int position, UpdateTexts& texts,
                               const FirmwareFileReader& readFile = {}, const FileDialogText& dialog = {});
} // namespace zelvo

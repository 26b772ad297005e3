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
    juce::String title; ///< a shown text; empty: "Select firmware file"
    juce::String patterns = firmwareFilePatterns;
};

/** The model at a chain position, as its device word says it. */
struct DeviceModel
{
    enum class Kind
    {
        notAnswered,
        controller,
        loudspeaker,
        loudspeakerWithModule,
        unknown ///< a type this tool does not know: see type
    };

    Kind kind = Kind::notAnswered;
    int type = 0;
};

/** "Zelvo Sola", "Zelvo Sola with Zelvo LMX", "unknown device (type 7)", "model not answered",
    through the lookup (a bare model name is a name and stays as it is). */
juce::String modelText (const DeviceModel& model, const TextLookup& lookup);

/** A device on the chain as the single-device update offers it. */
struct ChainDevice
{
    int position = 0;
    DeviceModel model;
    std::optional<int> serial; ///< nothing when not answered
    std::optional<DeviceType> type;

    /** "Device 1: Zelvo Sola, serial number 2001", through the lookup. */
    juce::String describe (const TextLookup& lookup = asEnglish) const;
};

/** Every device the chain counts (positions 0 to numDevices - 1), with the model and serial
    number each answers. */
std::vector<ChainDevice> readChainDevices (ChainSession& session);

/** The file dialog's pattern for one device: the extensions of the processors it has. */
juce::String filePatternsFor (const ChainDevice& device);

/** Why a file may be wrong for its processor, one line each ("Warning: ..."), through the
    lookup: the processor is not on the device, the name carries no version, or the version is
    older than the one running. None stops the upload; the confirmation names them and starts
    on Cancel. */
juce::StringArray uploadWarnings (std::optional<DeviceType> type, FirmwareComponent component,
                                  std::optional<FirmwareVersion> running, FirmwareVersion target,
                                  const TextLookup& lookup = asEnglish);

/** Uploads one firmware file that the user picks to the processor its extension names, at the
    given chain position; the version its name carries is the one the device must report after. */
UpdateOutcome runManualUpdate (ChainSession& session, int position, UpdateResult& result,
                               const FirmwareFileReader& readFile = {}, const FileDialogText& dialog = {});
} // namespace zelvo

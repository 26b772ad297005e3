#pragma once

#include "device/ChainSession.h"
#include "update/FinishUpdate.h"

#include <functional>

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

/** Uploads one firmware file that the user picks to the processor its extension names, at the
    given chain position; the version its name carries is the one the device must report after. */
UpdateOutcome runManualUpdate (ChainSession& session, int position, UpdateTexts& texts,
                               const FirmwareFileReader& readFile = {});
} // namespace zelvo

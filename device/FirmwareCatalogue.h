#pragma once

#include "device/DeviceProperty.h"
#include "device/FirmwareComponent.h"

#include <array>
#include <cstddef>
#include <optional>

// Plain C++, without the framework: the HEX reader's fuzz target builds the SMPS check with it.

namespace zelvo
{
/** How an image travels to its processor. */
enum class ImageFormat
{
    none, ///< no entry: a number outside the catalogue
    hex,  ///< Intel HEX text, through the HEX upload job to a target
    ldr   ///< opaque bytes, through the LDR upload job to a start address
};

/** How the HEX upload job cuts an image into the parts the library takes. */
enum class HexChunks
{
    pic, ///< 8 bytes at a time
    smps ///< 48 bytes: the first three of every four bytes of a 64-byte block
};

/** The two letters an SMPS image carries at 0x7FF8 and 0x7FF9, checked before it is sent, and
    the name its version line gives. */
struct SmpsIdentity
{
    char processor = 0; ///< 'P' primary, 'S' secondary; 0 for a processor that is no SMPS
    char role = 0;      ///< 'A' application, 'B' bootloader
    const char* name = "";
};

/** What the component step reads after the upload, and what it makes of it. */
enum class ReadBack
{
    /** The version property says nothing of this very upload (one property shared by two
        processors, or the device word): read once, unchecked, no verdict. */
    unverified,

    /** The processor's own version: read again while it reads v0.0 (still starting), then the
        verdict. */
    verified,

    /** As verified, but a DSP may not answer at all while it starts, or report one of its boot
        codes (dspMayStillBoot): the first read is tried once more, a second later. */
    verifiedAfterDspBoot
};

/** What the manual update does with a file of one extension. */
enum class ManualFileUse
{
    upload,        ///< uploaded to the component
    uploadOnLine1, ///< uploaded to a controller on firmware line 1 only
    uploadOnLine2, ///< uploaded to a controller on firmware line 2 only
    offerOnly      ///< listed by the file dialog, refused when chosen
};

struct ManualFile
{
    const char* extension = nullptr; ///< with its dot; nullptr for an unused slot
    ManualFileUse use = ManualFileUse::upload;
};

/** Everything the tool knows about one firmware component. A field that does not apply to the
    component keeps its default. */
struct ComponentFacts
{
    FirmwareComponent component = FirmwareComponent::PicApp;

    // Names and version.
    const char* model = ""; ///< the device model as the console names it, e.g. "Zelvo Sola"
    const char* part = "";  ///< the processor as the console names it, e.g. "PIC app"
    DeviceProperty versionProperty = DeviceProperty::DeviceId;
    bool onController = false; ///< at chain position 0; any other component is a loudspeaker's

    // The upload.
    ImageFormat format = ImageFormat::none;
    HexChunks hexChunks = HexChunks::pic;
    int hexStartWaitMs = 0;  ///< how long the bootloader needs to start before the first part
    SmpsIdentity smps;       ///< for an SMPS: the letters its image must carry
    int ldrStartAddress = 0; ///< where an LDR image loads

    // After the upload.
    ReadBack readBack = ReadBack::unverified;
    bool restartsChain = false;          ///< its restart makes the whole chain be discovered anew
    bool unpluggedOnOldVersions = false; ///< see needsUnpluggingToRestart

    // The manual update: the file extensions that name the component, in the file dialog's order.
    std::array<ManualFile, 2> manualFiles{};
    const char* manualFailureLine = ""; ///< the failure line when its upload fails (English template)

    // The automatic update; empty for a component it does not update.
    const char* planFailureLine = ""; ///< the failure line when its upload fails (English template)
    const char* planDevice = "";      ///< the device as the summary names it, followed by the position
    const char* planPart = "";        ///< the part as the summary names it, e.g. "DSP program"
    int forcingFlag = 0;              ///< the bit of a loudspeaker's device word that forces the update
    const char* forcedReason = "";    ///< why, when it does
    bool warnsWhenForced = false;     ///< the update prints "Speaker {position} {forcedReason}!" first

    // The version as the readout's console lines, the JSON's "versions" and the report name it.
    const char* readoutLabel = "";
    const char* jsonKey = "";
    const char* reportLabel = "";
};

/** The entries of the catalogue, to walk with a range-based for. */
struct CatalogueEntries
{
    const ComponentFacts* first = nullptr;
    const ComponentFacts* last = nullptr;

    const ComponentFacts* begin() const noexcept { return first; }
    const ComponentFacts* end() const noexcept { return last; }
    std::size_t size() const noexcept { return static_cast<std::size_t> (last - first); }
};

/** Every entry, one per component, in the order the manual update's file dialog lists their
    extensions. */
CatalogueEntries firmwareCatalogue() noexcept;

/** The component's entry; nothing for a number outside the catalogue (a file's kind, a test's
    table). */
const ComponentFacts* findComponentFacts (FirmwareComponent component) noexcept;

/** The component's entry. Every enumerator has one; a number outside them gets an entry where
    nothing applies. */
const ComponentFacts& factsOf (FirmwareComponent component) noexcept;

/** The property that holds the component's version; DeviceId for an unknown component and for
    the DSP filters, which have no version of their own. */
DeviceProperty versionPropertyOf (FirmwareComponent component) noexcept;

/** True when the component's version property is its own, so that reading it back tells
    whether this very upload arrived. Not for the secondary SMPS pair, which share one
    property, nor for the DSP filters, whose "version" is the device word. */
bool readBackVerifies (FirmwareComponent component) noexcept;

/** True for the components that travel as Intel HEX. */
bool isHexComponent (FirmwareComponent component) noexcept;

/** True for the HEX components whose image carries the SMPS letters. */
bool isSmpsComponent (FirmwareComponent component) noexcept;

/** The load address of an LDR component; nothing for any other. */
std::optional<int> ldrStartAddressOf (FirmwareComponent component) noexcept;

/** True when a DSP component's first read-back after its upload has a major that a DSP reports
    while it starts (0, 13 or 14). */
bool dspMayStillBoot (FirmwareComponent component, int readBackMajor) noexcept;

/** True when the component, on the application major it ran before its upload, does not
    restart by itself: the controller on 0 or above 100, which the user unplugs. */
bool needsUnpluggingToRestart (FirmwareComponent component, int majorBefore) noexcept;
} // namespace zelvo

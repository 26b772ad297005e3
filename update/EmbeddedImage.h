#pragma once

#include "device/FirmwareComponent.h"
#include "update/FirmwareVersion.h"

#include <ZelvoFirmwareImages.h>
#include <array>

namespace zelvo
{
/** A firmware image built into the tool: the component it feeds and the version it brings.
    Each is a row of resources/firmware/roles.csv, from which the build embeds the images. */
struct EmbeddedImage
{
    const char* name;
    FirmwareComponent component;
    const unsigned char* data;
    size_t size;
    FirmwareVersion brings;

    /** A fresh copy for one upload: the LDR transfer pads the block it is given. */
    juce::MemoryBlock copy() const { return {data, size}; }
};

/** The loudspeaker's PIC application (Intel HEX). */
const EmbeddedImage& picAppImage() noexcept;
/** The loudspeaker's DSP bootloader (LDR). */
const EmbeddedImage& dspBootloaderImage() noexcept;
/** The loudspeaker's DSP application (LDR). */
const EmbeddedImage& dspAppImage() noexcept;
/** The bass module's PIC application (Intel HEX). */
const EmbeddedImage& lmxAppImage() noexcept;
/** The controller's main application on firmware line 1 (LDR). */
const EmbeddedImage& controllerImageLine1() noexcept;
/** The controller's main application on firmware line 2 (LDR). */
const EmbeddedImage& controllerImageLine2() noexcept;

/** All of them, in the order of the table. */
std::array<const EmbeddedImage*, ZelvoFirmwareImages::roleCount> embeddedImages() noexcept;
} // namespace zelvo

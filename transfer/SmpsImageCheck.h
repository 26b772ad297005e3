#pragma once

#include "device/FirmwareComponent.h"
#include "transfer/HexConsoleSink.h"
#include "transfer/HexImage.h"

namespace zelvo
{
/** Checks the two identity letters an SMPS image carries at 0x7FF8 and 0x7FF9 against those
    of the component's catalogue entry. On a match writes the version line and returns true;
    otherwise (and for a component that is no SMPS) returns false and writes nothing. */
[[nodiscard]] bool checkSmpsImage (HexImage& image, FirmwareComponent component, int device,
                                   const HexConsoleSink& print);
} // namespace zelvo

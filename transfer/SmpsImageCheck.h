#pragma once

#include "transfer/HexConsoleSink.h"
#include "transfer/HexImage.h"

/** Checks the two identity letters an SMPS image carries at 0x7FF8 and 0x7FF9 against the
    component (2 to 5). On a match writes the version line and returns 0; otherwise returns 1
    and writes nothing. */
int checkSmpsImage (HexImage& image, int component, int device, const HexConsoleSink& print);

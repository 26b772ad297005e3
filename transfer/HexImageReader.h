#pragma once

#include "transfer/HexConsoleSink.h"
#include "transfer/HexImage.h"

#include <cstddef>
#include <cstdint>

namespace zelvo
{
/** Reads an Intel HEX text into the image. The text ends at the given size or at its first zero
    byte. Returns true when the image is usable, false when it is not, after writing why to the sink.
    A damaged record (bad checksum, byte count that does not match, address record without
    its address) rejects the whole text, as does a text without an end-of-file record. */
[[nodiscard]] bool parseHexImage (const std::uint8_t* text, std::size_t size, HexImage& image,
                                  const HexConsoleSink& print);
} // namespace zelvo

#pragma once

#include "transfer/HexConsoleSink.h"
#include "transfer/HexImage.h"

#include <cstddef>
#include <cstdint>

namespace zelvo
{
/** Reads an Intel HEX text into the image. The text ends at the given size or at its first zero
    byte; reading stops at the end of the end-of-file record. Returns true when the image is usable,
    false when it is not, after writing why to the sink.
    Each data record's bytes go to base + the record's offset upwards (on into the next window past
    0xFFFF), where base comes from the last extended segment (02) or extended linear (04) address
    record. A record that cannot be read as written (bad checksum, odd digit count, a length that
    does not match its digits, cut short, unknown type, text between records) rejects the whole
    text with the line it stands on, as does a text without an end-of-file record. */
[[nodiscard]] bool parseHexImage (const std::uint8_t* text, std::size_t size, HexImage& image,
                                  const HexConsoleSink& print);
} // namespace zelvo

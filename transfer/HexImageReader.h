#pragma once

#include "transfer/HexConsoleSink.h"
#include "transfer/HexImage.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace zelvo
{
/** Why the reader refused a text: the English template of its reason (with "{line}" for the
    line of the record it stands on) and that line. The window looks the template up. */
struct HexRefusal
{
    const char* reason = nullptr; ///< nullptr while nothing was refused
    std::size_t line = 0;
};

/** The refusal as the console line says it, in English. */
std::string refusalText (const HexRefusal& refusal);

/** Reads an Intel HEX text into the image. The text ends at the given size or at its first zero
    byte; reading stops at the end of the end-of-file record. Returns true when the image is usable,
    false when it is not, after writing why to the sink.
    Each data record's bytes go to base + the record's offset upwards (on into the next window past
    0xFFFF), where base comes from the last extended segment (02) or extended linear (04) address
    record. A record that cannot be read as written (bad checksum, odd digit count, a length that
    does not match its digits, cut short, unknown type, text between records) rejects the whole
    text with the line it stands on, as does a text without an end-of-file record. The reason
    for a refusal is also left in refusal, when one is given. */
[[nodiscard]] bool parseHexImage (const std::uint8_t* text, std::size_t size, HexImage& image,
                                  const HexConsoleSink& print, HexRefusal* refusal = nullptr);
} // namespace zelvo

#pragma once

#include <array>
#include <cstdint>

namespace zelvo
{
/** One 64 KiB window of a HEX image's address space. Bytes the text never sets stay 0xFF. */
struct HexSegment final
{
    static constexpr std::uint32_t windowSize = 0x10000;

    /** A window whose range starts empty at the given offset. */
    HexSegment (std::uint16_t upperBits, std::uint16_t firstOffset)
        : upper (upperBits)
        , first (firstOffset)
    {
        data.fill (0xff);
    }

    std::array<std::uint8_t, windowSize> data;

    /** Bits 31..16 of every address in this window. */
    std::uint16_t upper;

    /** The lowest offset written so far. */
    std::uint16_t first;

    /** Offsets from first up to and including the highest one written. Wider than an offset:
        a window written from 0x0000 to 0xFFFF holds 65536 of them. */
    std::uint32_t length = 0;
};
} // namespace zelvo

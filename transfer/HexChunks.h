#pragma once

#include "transfer/HexImage.h"

#include <cstdint>
#include <functional>
#include <optional>

namespace zelvo
{
/** The part of window 0 an upload sends: whole 64-byte blocks from the block holding the first
    address to the block holding the last. */
struct HexTransferRange
{
    std::uint16_t start = 0;
    std::uint16_t last = 0;

    /** One past last; 0x10000 when the range reaches the top of the window. */
    std::uint32_t end() const noexcept { return (std::uint32_t) last + 1; }
};

/** The range to send, or nothing when window 0 holds no data (sending would only erase). */
std::optional<HexTransferRange> transferRangeOf (HexImage& image);

/** Receives one chunk and the progress after it; returns false to stop the transfer. */
using HexChunkSender = std::function<bool (const std::uint8_t* chunk, int length, double progress)>;

/** Sends the range in chunks, in address order: 8 bytes each for a PIC, or for an SMPS 48 bytes
    made of the first three bytes of every four of a 64-byte block. Returns the number of
    chunks taken by send, including one it refused. */
int sendHexChunks (HexImage& image, const HexTransferRange& range, bool smps, const HexChunkSender& send);
} // namespace zelvo

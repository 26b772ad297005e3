/*
 * Turns window 0 of a HexImage into the span an upload covers and feeds it to a callback chunk by
 * chunk. transferRangeOf widens the written range out to 64-byte block edges. sendHexChunks then
 * walks that span in steps of 64 (SMPS) or 8 (PIC), copying from window 0, and stops once the
 * callback returns false.
 */
#include "transfer/HexChunks.h"

#include <array>
#include <cstring>

namespace zelvo
{
std::optional<HexTransferRange> transferRangeOf (HexImage& image)
{
    const auto* window0 = image.findSegment (0);

    if (window0 == nullptr || window0->length == 0)
        return std::nullopt;

    // Example: first 0x0123 and last 0x0456 give start 0x0100 and last 0x047F.
    return HexTransferRange{(std::uint16_t) (image.firstAddress() & 0xffc0),
                            (std::uint16_t) (image.lastAddress() | 0x003f)};
}

int sendHexChunks (HexImage& image, const HexTransferRange& range, bool smps, const HexChunkSender& send)
{
    const auto index = image.getSegmentIndex (0);

    if (index == HexImage::noSegment)
        return 0;

    const auto& window = image.getSegment (index).data;
    const auto stride = smps ? 64u : 8u;
    const auto scale = 1.0f / (float) (range.last - range.start);
    std::array<std::uint8_t, 48> chunk{};
    int chunks = 0;

    // The address runs in 32 bits so a range ending at 0xFFFF ends instead of wrapping to 0.
    for (auto a = (std::uint32_t) range.start; a < range.end() && a + stride <= HexSegment::windowSize; a += stride)
    {
        int length = 8;

        if (smps)
        {
            for (std::uint32_t group = 0; group < 16; ++group)
                std::memcpy (chunk.data() + group * 3, window.data() + a + group * 4, 3);

            length = 48;
        }
        else
        {
            std::memcpy (chunk.data(), window.data() + a, 8);
        }

        ++chunks;
        const auto progress = (double) (scale * (float) (a + stride - range.start));

        if (!send (chunk.data(), length, progress))
            break;
    }

    return chunks;
}
} // namespace zelvo

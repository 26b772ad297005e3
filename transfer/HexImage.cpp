/*
 * Keeps a table of up to 255 lazily created 64 KiB windows, keyed by bits 31..16 of an address,
 * and maps reads and writes onto them. byteAt, setBytes, firstAddress and lastAddress all go
 * through getSegmentIndex, so each may add a window, even an empty window 0; findSegment only
 * looks. setBytes splits writes at window edges and grows each window's first/length range.
 */
#include "transfer/HexImage.h"

#include <algorithm>
#include <cstring>

namespace zelvo
{
HexImage::HexImage() = default;
HexImage::~HexImage() = default;

std::uint16_t HexImage::getSegmentIndex (std::uint32_t address)
{
    const auto upper = (std::uint16_t) (address >> 16);

    if (lastIndex < count && segments[lastIndex]->upper == upper)
        return lastIndex;

    for (std::uint16_t i = 0; i < count; ++i)
    {
        if (segments[i]->upper == upper)
        {
            lastIndex = i;
            return i;
        }
    }

    if (count >= maxSegments)
        return noSegment;

    // The range starts empty at the offset of the address that created the window.
    segments[count] = std::make_unique<HexSegment> (upper, (std::uint16_t) (address & 0xffff));
    lastIndex = count;
    return count++;
}

const HexSegment* HexImage::findSegment (std::uint32_t address) const
{
    const auto upper = (std::uint16_t) (address >> 16);

    for (std::uint16_t i = 0; i < count; ++i)
        if (segments[i]->upper == upper)
            return segments[i].get();

    return nullptr;
}

std::uint8_t HexImage::byteAt (std::uint32_t address)
{
    const auto index = getSegmentIndex (address);
    return index == noSegment ? (std::uint8_t) 0xff : segments[index]->data[address & 0xffff];
}

bool HexImage::setBytes (std::uint32_t address, const std::uint8_t* bytes, std::size_t numBytes)
{
    while (numBytes > 0)
    {
        const auto index = getSegmentIndex (address);

        // A false return leaves the runs already copied into earlier windows in place.
        if (index == noSegment)
            return false;

        auto& segment = *segments[index];
        const auto offset = address & 0xffff;
        // Example: a 4-byte write at 0x1FFFE stores 2 bytes at offsets 0xFFFE..0xFFFF here, then
        // loops into the window for 0x20000 for the other 2.
        const auto run = (std::uint32_t) std::min<std::size_t> (numBytes, HexSegment::windowSize - offset);

        std::memcpy (segment.data.data() + offset, bytes, run);

        // Same result as widening byte by byte: the range grows to take in the run's both ends.
        const auto oldEnd = (std::uint32_t) segment.first + segment.length;
        const auto newFirst = std::min<std::uint32_t> (segment.first, offset);
        const auto newEnd = std::max<std::uint32_t> (oldEnd, offset + run);
        segment.first = (std::uint16_t) newFirst;
        // Example: first 0x0100, length 0x10 and a 0x20-byte run at 0x0200 give first 0x0100 and
        // length 0x120, covering offsets up to 0x021F.
        segment.length = newEnd - newFirst;

        address += run;
        bytes += run;
        numBytes -= run;
    }

    return true;
}

std::uint16_t HexImage::firstAddress()
{
    const auto index = getSegmentIndex (0);
    return index == noSegment ? (std::uint16_t) 0 : segments[index]->first;
}

std::uint16_t HexImage::lastAddress()
{
    const auto index = getSegmentIndex (0);

    if (index == noSegment)
        return 0xffff;

    const auto& segment = *segments[index];
    return (std::uint16_t) (segment.first + segment.length - 1);
}
} // namespace zelvo

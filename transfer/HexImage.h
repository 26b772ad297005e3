#pragma once

#include "transfer/HexSegment.h"

#include <cstddef>
#include <cstdint>
#include <memory>

namespace zelvo
{
/** The sparse memory image of an Intel HEX text: up to 255 windows of 64 KiB, appended in the
    order they are first touched and never removed. */
class HexImage final
{
public:
    static constexpr int maxSegments = 255;

    /** What getSegmentIndex returns when a new window would be needed and the table is full. */
    static constexpr std::uint16_t noSegment = 0xffff;

    HexImage();
    ~HexImage();

    /** The index of the window holding the address, creating the window if none does yet.
        Returns noSegment rather than create a 256th window. */
    std::uint16_t getSegmentIndex (std::uint32_t address);

    /** The window holding the address, or nullptr if no window was created for it. */
    const HexSegment* findSegment (std::uint32_t address) const;

    /** The byte at an address; 0xFF where nothing was written. */
    std::uint8_t byteAt (std::uint32_t address);

    /** Stores bytes from the address upwards, continuing into the next window past 0xFFFF,
        and widens each window's range. False if that needed more than 255 windows. */
    bool setBytes (std::uint32_t address, const std::uint8_t* bytes, std::size_t numBytes);

    /** Window 0's first offset (window 0 is created if missing). */
    std::uint16_t firstAddress();

    /** Window 0's last offset, in 16-bit arithmetic (0xFFFF for an empty window starting at 0). */
    std::uint16_t lastAddress();

    /** Windows in use. */
    std::uint16_t getCount() const noexcept { return count; }

    /** The window in a slot below getCount(). */
    const HexSegment& getSegment (int index) const noexcept { return *segments[(std::size_t) index]; }

private:
    std::unique_ptr<HexSegment> segments[maxSegments];
    std::uint16_t count = 0;

    // Records arrive mostly in one window; remembering the last one spares the search.
    std::uint16_t lastIndex = 0;

    HexImage (const HexImage&) = delete;
    HexImage& operator= (const HexImage&) = delete;
};
} // namespace zelvo

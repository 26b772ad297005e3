#pragma once

#include "HexTestText.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <iterator>
#include <random>
#include <string>
#include <vector>

namespace zelvo
{
/** A valid Intel HEX text made from a seed, the same text for the same seed. */
struct RandomHexFile
{
    std::string text;

    /** Some data record was read while a 02 and a 04 record both held a base other than 0.
        This reader and python3-intelhex then take the later one; objcopy adds the two. */
    bool basesStack = false;
};

namespace hextext
{
/** Data records out of order, in up to three neighbouring windows (some far above window 0),
    reached through 02 and 04 records in turn or through the base already in force; records
    that run past offset 0xFFFF; a start address record (03 or 05) in between; gaps; CR LF or LF;
    upper or lower case. No two records share an address, as python3-intelhex refuses that, and
    no data byte is 0xFF, so that a byte put at the wrong address cannot hide among erased ones. */
inline RandomHexFile randomHexFile (std::uint32_t seed)
{
    std::mt19937 random (seed);
    const auto below = [&random] (std::uint32_t limit) { return limit == 0 ? 0u : (std::uint32_t) (random() % limit); };
    const auto chance = [&below] (std::uint32_t inEvery) { return below (inEvery) == 0; };

    // Segment records (02) reach addresses up to 0x10FFEF only; far windows take 04 records.
    static const std::uint32_t farWindows[] = {0x0020, 0x0030, 0x00f0, 0x1234, 0xfffd};
    const auto firstWindow = chance (4) ? farWindows[below ((std::uint32_t) std::size (farWindows))] : below (0x10);

    struct Chunk
    {
        std::uint32_t address;
        std::vector<std::uint8_t> bytes;
    };

    std::vector<Chunk> chunks;
    const auto numChunks = 1 + below (24);

    for (std::uint32_t attempt = 0; chunks.size() < numChunks && attempt < 200; ++attempt)
    {
        const auto window = firstWindow + below (3);
        const auto offset = chance (4) ? 0xfff0 + below (16) : below (0x10000);
        const auto length = chance (10) ? 100 + below (156) : 1 + below (32);
        const auto address = (std::uint64_t) window << 16 | offset;

        if (address + length - 1 > 0xffffffffu)
            continue;

        const auto overlaps =
            std::any_of (chunks.begin(), chunks.end(),
                         [&] (const Chunk& other)
                         { return address < other.address + other.bytes.size() && other.address < address + length; });

        if (overlaps)
            continue;

        Chunk chunk{(std::uint32_t) address, {}};
        for (std::uint32_t i = 0; i < length; ++i)
            chunk.bytes.push_back ((std::uint8_t) below (0xff));

        chunks.push_back (std::move (chunk));
    }

    // A lone byte at address 0 is no usable image.
    if (chunks.size() == 1 && chunks[0].address == 0 && chunks[0].bytes.size() == 1)
        chunks[0].bytes.push_back (0x42);

    if (chance (4))
        std::sort (chunks.begin(), chunks.end(), [] (const Chunk& a, const Chunk& b) { return a.address < b.address; });
    else
        std::shuffle (chunks.begin(), chunks.end(), random);

    RandomHexFile file;
    std::uint32_t segmentBase = 0, linearBase = 0, base = 0;
    bool lastWasSegment = false;
    bool startAddressWritten = false;

    // One at most: python3-intelhex refuses a second one.
    const auto startAddressRecord = [&]
    {
        if (startAddressWritten)
            return;

        startAddressWritten = true;
        const auto type = chance (2) ? 3 : 5;
        file.text += record (
            0, (std::uint8_t) type,
            {(std::uint8_t) random(), (std::uint8_t) random(), (std::uint8_t) random(), (std::uint8_t) random()});
    };

    const auto segmentRecord = [&] (std::uint32_t segment)
    {
        file.text += record (0, 2, {(std::uint8_t) (segment >> 8), (std::uint8_t) segment});
        base = segmentBase = segment << 4;
        lastWasSegment = true;
    };

    const auto linearRecord = [&] (std::uint32_t upper)
    {
        file.text += window ((std::uint16_t) upper);
        base = linearBase = upper << 16;
        lastWasSegment = false;
    };

    if (chance (3))
        linearRecord (0);

    for (const auto& chunk : chunks)
    {
        if (chance (8))
            startAddressRecord();

        const auto a = chunk.address;
        const bool baseReaches = a >= base && a - base <= 0xffff;

        if (!baseReaches || chance (3))
        {
            // The segments whose base lies at most 0xFFFF below the address.
            const auto lowestSegment = a > 0xffff ? (a - 0xffff + 15) / 16 : 0u;
            const auto highestSegment = std::min<std::uint32_t> (a / 16, 0xffff);

            if (lowestSegment <= highestSegment && chance (2))
            {
                // Some tools clear the other kind of base before they switch: then all three
                // readers agree.
                if (linearBase != 0 && !chance (4))
                    linearRecord (0);

                segmentRecord (lowestSegment + below (highestSegment - lowestSegment + 1));
            }
            else
            {
                if (segmentBase != 0 && !chance (4))
                    segmentRecord (0);

                linearRecord (a >> 16);
            }
        }

        if (lastWasSegment ? linearBase != 0 : segmentBase != 0)
            file.basesStack = true;

        file.text += data ((std::uint16_t) (a - base), chunk.bytes);
    }

    if (chance (4))
        startAddressRecord();

    file.text += endOfFile();

    if (chance (2))
        file.text.erase (std::remove (file.text.begin(), file.text.end(), '\r'), file.text.end());

    if (chance (2))
        std::transform (file.text.begin(), file.text.end(), file.text.begin(),
                        [] (char c) { return (char) std::tolower ((unsigned char) c); });

    return file;
}
} // namespace hextext
} // namespace zelvo

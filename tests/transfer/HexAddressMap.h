#pragma once

#include "transfer/HexImage.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <iterator>
#include <map>
#include <sstream>
#include <string>

namespace zelvo
{
/** The bytes another Intel HEX reader takes from a text, by address. */
using HexAddressMap = std::map<std::uint32_t, std::uint8_t>;

/** Reads the lines "ADDRESS BYTES" (hexadecimal, one run of consecutive addresses a line)
    that tests/transfer/intelhex_map.py writes. */
inline HexAddressMap parseAddressMap (const juce::String& text)
{
    HexAddressMap map;

    for (const auto& line : juce::StringArray::fromLines (text))
    {
        if (line.trim().isEmpty())
            continue;

        auto address = (std::uint32_t) line.upToFirstOccurrenceOf (" ", false, false).getHexValue64();
        juce::MemoryBlock bytes;
        bytes.loadFromHexString (line.fromFirstOccurrenceOf (" ", false, false));

        for (size_t i = 0; i < bytes.getSize(); ++i)
            map[address++] = (std::uint8_t) bytes[i];
    }

    return map;
}

/** Where the image and the map part, or an empty text when they agree: every window holds the
    map's bytes and 0xFF elsewhere, no window is missing or extra, and each window's range runs
    from its lowest to its highest byte of the map. */
inline std::string differenceBetween (const HexImage& image, const HexAddressMap& map)
{
    std::ostringstream difference;
    difference << std::hex << std::uppercase;

    std::map<std::uint16_t, std::array<std::uint8_t, HexSegment::windowSize>> expectedWindows;

    for (const auto& [address, byte] : map)
    {
        const auto upper = (std::uint16_t) (address >> 16);
        auto found = expectedWindows.find (upper);

        if (found == expectedWindows.end())
        {
            found = expectedWindows.emplace (upper, std::array<std::uint8_t, HexSegment::windowSize>{}).first;
            found->second.fill (0xff);
        }

        found->second[address & 0xffff] = byte;
    }

    if (image.getCount() != expectedWindows.size())
    {
        difference << "the image has " << image.getCount() << " windows, the other reader " << expectedWindows.size();
        return difference.str();
    }

    for (const auto& [upper, expected] : expectedWindows)
    {
        const auto* segment = image.findSegment ((std::uint32_t) upper << 16);

        if (segment == nullptr)
        {
            difference << "no window 0x" << upper << " in the image";
            return difference.str();
        }

        const auto mismatch = std::mismatch (expected.begin(), expected.end(), segment->data.begin());

        if (mismatch.first != expected.end())
        {
            const auto offset = (std::uint32_t) (mismatch.first - expected.begin());
            difference << "at 0x" << (((std::uint32_t) upper << 16) | offset) << " the image holds 0x"
                       << (int) *mismatch.second << ", the other reader 0x" << (int) *mismatch.first;
            return difference.str();
        }

        const auto lowest = map.lower_bound ((std::uint32_t) upper << 16)->first & 0xffff;
        const auto highest = std::prev (map.upper_bound (((std::uint32_t) upper << 16) | 0xffff))->first & 0xffff;

        if (segment->first != lowest || segment->length != highest - lowest + 1)
        {
            difference << "window 0x" << upper << " ranges from 0x" << segment->first << " over 0x" << segment->length
                       << " bytes, the other reader's from 0x" << lowest << " to 0x" << highest;
            return difference.str();
        }
    }

    return {};
}
} // namespace zelvo

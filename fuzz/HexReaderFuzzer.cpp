// libFuzzer target: any bytes through the HEX reader and, for a usable image, through the
// chunking of window 0 as an upload would send it (PIC and SMPS), without a device.
#include "transfer/HexChunks.h"
#include "transfer/HexImageReader.h"
#include "transfer/SmpsImageCheck.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace zelvo
{
namespace
{
void check (bool condition, const char* what)
{
    if (!condition)
    {
        std::fprintf (stderr, "HEX reader fuzz check failed: %s\n", what);
        std::abort();
    }
}
// Mutated texts rarely keep their checksums; an input starting with '#' is instead taken as
// binary records (type, offset, count, bytes) and written out as a well-formed HEX text.
std::string wellFormedText (const std::uint8_t* data, std::size_t size)
{
    static const char* digits = "0123456789ABCDEF";
    std::string text;

    for (std::size_t i = 1; i + 4 <= size;)
    {
        const std::uint8_t type = data[i] % 6;
        const std::uint8_t header[4] = {0, data[i + 1], data[i + 2], type};
        const auto count = std::min<std::size_t> (data[i + 3], size - (i + 4));
        const auto* bytes = data + i + 4;
        i += 4 + count;

        std::uint8_t sum = (std::uint8_t) (count + header[1] + header[2] + type);
        text += ':';
        text += digits[count >> 4];
        text += digits[count & 15];

        for (std::size_t b = 1; b < 4 + count; ++b)
        {
            const auto byte = b < 4 ? header[b] : bytes[b - 4];
            sum = (std::uint8_t) (sum + (b < 4 ? 0 : byte));
            text += digits[byte >> 4];
            text += digits[byte & 15];
        }

        const auto checksum = (std::uint8_t) (0x100 - sum);
        text += digits[checksum >> 4];
        text += digits[checksum & 15];
        text += "\r\n";
    }

    return text + ":00000001FF\r\n";
}

// Everything the fuzz target checks on one input.
int readAndChunk (const std::uint8_t* data, std::size_t size)
{
    std::string generated;

    if (size > 0 && data[0] == '#')
    {
        generated = wellFormedText (data, size);
        data = reinterpret_cast<const std::uint8_t*> (generated.data());
        size = generated.size();
    }

    HexImage image;
    int lines = 0;
    const HexConsoleSink print = [&lines] (const std::string& line)
    {
        check (!line.empty(), "empty console line");
        ++lines;
    };

    const bool usable = parseHexImage (data, size, image, print);
    check (usable || lines == 1, "a rejection writes exactly one line");
    check (image.getCount() <= HexImage::maxSegments, "at most 255 windows");

    if (!usable)
        return 0;

    // Only that the check runs on any image matters here, not its answer.
    for (const auto component : {FirmwareComponent::PrimarySmpsApp, FirmwareComponent::PrimarySmpsBootloader,
                                 FirmwareComponent::SecondarySmpsApp, FirmwareComponent::SecondarySmpsBootloader})
        (void) checkSmpsImage (image, component, 1, print);

    const auto range = transferRangeOf (image);
    check (image.getCount() <= HexImage::maxSegments, "at most 255 windows after reading");

    if (!range)
        return 0;

    check (range->start % 64 == 0 && range->end() % 64 == 0 && range->end() > range->start, "whole blocks");

    for (const bool smps : {false, true})
    {
        const auto stride = smps ? 64u : 8u;
        const auto expected = (int) ((range->end() - range->start) / stride);
        int sent = 0;

        const auto chunks = sendHexChunks (image, *range, smps,
                                           [&] (const std::uint8_t* chunk, int length, double progress)
                                           {
                                               check (chunk != nullptr && length == (smps ? 48 : 8), "chunk size");
                                               check (progress > 0.0 && progress < 1.1, "progress");
                                               return ++sent <= expected;
                                           });

        check (chunks == expected && sent == expected, "the chunk loop ends after the last block");
    }

    return 0;
}
} // namespace
} // namespace zelvo

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    return zelvo::readAndChunk (data, size);
}

/*
 * Measures how fast parseHexImage reads Intel HEX text. The text is either the PIC application
 * image built into the program or generated text made of type-04 address records, each followed by
 * 16-byte data records, and ending with an end-of-file record. parseRepeatedly parses the same
 * buffer into a fresh HexImage on every iteration and reports throughput. Any line the parser
 * prints becomes a benchmark error. Generated texts are held in statics, so each is built once per
 * process.
 */
#include "transfer/HexImageReader.h"
#include "update/EmbeddedImage.h"

#include <benchmark/benchmark.h>

#include <string>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace zelvo
{
namespace
{
// Warm runs: without this the allocator hands each freed image back to the system and every
// parse pays first-touch page faults for its windows, which swamps the reader's own time.
#if defined(__GLIBC__)
const int keepFreedMemory = mallopt (M_TRIM_THRESHOLD, 256 << 20) + mallopt (M_MMAP_THRESHOLD, 64 << 20);
#endif

// Writes one record: colon, byte count, big-endian 16-bit offset, type, data, then the
// two's-complement checksum of all those bytes, then CRLF. Example: count 2, offset 0, type 4,
// data 00 01 gives a sum of 7 and a checksum of 0xF9, so the record is ":020000040001F9".
void appendRecord (std::string& text, std::uint16_t offset, std::uint8_t type, const std::uint8_t* bytes, int count)
{
    static const char* digits = "0123456789ABCDEF";
    const std::uint8_t header[4] = {(std::uint8_t) count, (std::uint8_t) (offset >> 8), (std::uint8_t) offset, type};
    std::uint8_t sum = 0;

    const auto put = [&] (std::uint8_t byte)
    {
        sum = (std::uint8_t) (sum + byte);
        text += digits[byte >> 4];
        text += digits[byte & 15];
    };

    text += ':';
    for (auto b : header)
        put (b);
    for (int i = 0; i < count; ++i)
        put (bytes[i]);

    // The uint8 cast wraps a sum of 0 to a checksum of 0 (256 becomes 0), so every sum yields a
    // valid checksum.
    const auto checksum = (std::uint8_t) (0x100 - sum);
    text += digits[checksum >> 4];
    text += digits[checksum & 15];
    text += "\r\n";
}

/** 16-byte data records spread evenly over the given windows, about targetBytes of text. */
std::string makeHexText (std::size_t targetBytes, int windows)
{
    // One colon, two hex digits for each of 4 header, 16 data and 1 checksum bytes, and CRLF: 45
    // characters per data record.
    constexpr std::size_t recordTextSize = 1 + 2 * (4 + 16 + 1) + 2;
    // Integer division rounds down. For 16 MiB over 200 windows: 16777216 / 45 = 372827, and / 200
    // = 1864 records. That is 1864 × 16 = 29824 bytes per window, within the 16-bit offset.
    const auto recordsPerWindow = targetBytes / recordTextSize / (std::size_t) windows;

    std::string text;
    text.reserve (targetBytes + 4096);
    std::uint8_t bytes[16];

    for (int w = 0; w < windows; ++w)
    {
        // The window index becomes the upper 16 address bits of a type-04 record, so each window
        // starts a new 64 KiB region.
        const std::uint8_t upper[2] = {(std::uint8_t) (w >> 8), (std::uint8_t) w};
        appendRecord (text, 0, 4, upper, 2);

        for (std::size_t r = 0; r < recordsPerWindow; ++r)
        {
            for (int i = 0; i < 16; ++i)
                bytes[i] = (std::uint8_t) (r * 16 + (std::size_t) i + (std::size_t) w);

            appendRecord (text, (std::uint16_t) (r * 16), 0, bytes, 16);
        }
    }

    // The type-01 end-of-file record closes the text as a complete file.
    text += ":00000001FF\r\n";
    return text;
}

void parseRepeatedly (benchmark::State& state, const std::uint8_t* text, std::size_t size)
{
    // The parser only prints on a problem, so any printed line fails the run with that line as the
    // error.
    const HexConsoleSink print = [&state] (const std::string& line) { state.SkipWithError (line.c_str()); };

    for (auto _ : state)
    {
        HexImage image;
        // DoNotOptimize keeps the result, and ClobberMemory makes the image's writes count as
        // observable, so the parse cannot be optimised away.
        benchmark::DoNotOptimize (parseHexImage (text, size, image, print));
        benchmark::ClobberMemory();
    }

    // Bytes per second follow from iterations times the full text size.
    state.SetBytesProcessed ((std::int64_t) state.iterations() * (std::int64_t) size);
}

void BM_ParseBuiltInPicImage (benchmark::State& state)
{
    const auto& embedded = picAppImage();

    // The embedded image is used whenever it has data.
    if (embedded.data != nullptr && embedded.size > 0)
        return parseRepeatedly (state, embedded.data, embedded.size);

    // Only when no image was embedded: a text of the same size and shape.
    static const auto fallback = makeHexText (146637, 3);
    // The label marks results that came from generated text rather than the embedded image.
    state.SetLabel ("generated stand-in");
    parseRepeatedly (state, reinterpret_cast<const std::uint8_t*> (fallback.data()), fallback.size());
}

void BM_Parse16MiBOver200Windows (benchmark::State& state)
{
    // A target of 16 MiB (16 << 20 bytes) over 200 windows; the real size lands near it because of
    // the rounding in makeHexText.
    static const auto text = makeHexText (16u << 20, 200);
    parseRepeatedly (state, reinterpret_cast<const std::uint8_t*> (text.data()), text.size());
}
} // namespace

BENCHMARK (BM_ParseBuiltInPicImage)->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_Parse16MiBOver200Windows)->Unit (benchmark::kMillisecond);
} // namespace zelvo

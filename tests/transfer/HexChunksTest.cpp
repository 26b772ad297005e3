/*
 * Parses Intel HEX texts built with the hextext helpers into a HexImage, takes transferRangeOf the
 * image and records every chunk sendHexChunks offers, with its progress value. The range cases
 * check that the range is widened to whole blocks around the data in window 0, and that a PIC
 * chunk holds 8 bytes and an SMPS chunk 48. The other cases check chunk contents, the SMPS
 * dropping of every fourth byte, a missing range, and the end of sending when the callback refuses
 * a chunk.
 */
#include "HexTestText.h"

#include "transfer/HexChunks.h"
#include "transfer/HexImageReader.h"

#include <gtest/gtest.h>

namespace zelvo
{
namespace
{
struct SentChunk
{
    std::vector<std::uint8_t> bytes;
    double progress;
};

struct Sent
{
    std::optional<HexTransferRange> range;
    std::vector<SentChunk> chunks;
};

// Gives back no range and no chunks when the text does not parse, and no chunks when there is no
// range; the callback copies each chunk's bytes and accepts every one.
Sent sendAll (const std::string& text, bool smps)
{
    HexImage image;
    Sent sent;

    if (!parseHexImage (reinterpret_cast<const std::uint8_t*> (text.data()), text.size(), image, [] (auto&) {}))
        return sent;

    sent.range = transferRangeOf (image);

    if (sent.range)
        sendHexChunks (image, *sent.range, smps,
                       [&] (const std::uint8_t* chunk, int length, double progress)
                       {
                           sent.chunks.push_back ({{chunk, chunk + length}, progress});
                           return true;
                       });

    return sent;
}

// Expected results for dataBytes bytes of 0x5A from firstData: the range's start and last, and the
// number of chunks. For 0x10 bytes from 0x41 the range is 0x40 to 0x7F, which is 64 bytes, so 8
// PIC chunks of 8 bytes or one SMPS chunk of 48.
struct RangeCase
{
    std::uint16_t firstData;
    int dataBytes;
    bool smps;
    std::uint16_t start;
    std::uint16_t last;
    size_t chunks;
};

void PrintTo (const RangeCase& c, std::ostream* os)
{
    *os << (c.smps ? "SMPS" : "PIC") << " data from " << c.firstData << ", " << c.dataBytes << " bytes";
}

class HexChunkRangeTest : public testing::TestWithParam<RangeCase>
{
};

TEST_P (HexChunkRangeTest, SendsWholeBlocksAroundTheData)
{
    const auto& c = GetParam();
    // The 16 bytes written first in window 0x30 must not widen the range, which follows only the
    // data written after the text returns to window 0.
    const auto text = hextext::window (0x30) + hextext::fill (0, 16, 0x77) + hextext::window (0) +
                      hextext::fill (c.firstData, c.dataBytes, 0x5a) + hextext::endOfFile();
    const auto sent = sendAll (text, c.smps);

    ASSERT_TRUE (sent.range.has_value());
    EXPECT_EQ (sent.range->start, c.start);
    EXPECT_EQ (sent.range->last, c.last);
    ASSERT_EQ (sent.chunks.size(), c.chunks);

    for (const auto& chunk : sent.chunks)
        EXPECT_EQ (chunk.bytes.size(), c.smps ? 48u : 8u);

    // The last progress must equal exactly what this float arithmetic gives, and must lie past 1:
    // for 0x40 to 0x7F it is 64/63.
    const auto scale = 1.0f / (float) (c.last - c.start);
    EXPECT_EQ (sent.chunks.back().progress, (double) (scale * (float) (c.last + 1 - c.start)));
    EXPECT_GT (sent.chunks.back().progress, 1.0);
}

INSTANTIATE_TEST_SUITE_P (Ranges, HexChunkRangeTest,
                          testing::Values (RangeCase{0x0000, 0x2a3d, false, 0x0000, 0x2a3f, 1352},
                                           RangeCase{0x0000, 0x0106, true, 0x0000, 0x013f, 5},
                                           RangeCase{0x0041, 0x0010, false, 0x0040, 0x007f, 8},
                                           RangeCase{0x0041, 0x0010, true, 0x0040, 0x007f, 1},
                                           RangeCase{0xffc1, 0x003f, false, 0xffc0, 0xffff, 8},
                                           RangeCase{0x0000, 0x10000, false, 0x0000, 0xffff, 8192},
                                           RangeCase{0x0000, 0x10000, true, 0x0000, 0xffff, 1024}));

// Ten bytes from 0x0003 give the range 0 to 0x3F. Chunk 0 covers 0 to 7, with 0xFF before the
// data, chunk 1 covers 8 to 15, with 0xFF after it, and the later chunks are wholly erased.
TEST (HexChunks, PicChunksCarryTheImageBytesAndErasedBytesPastTheData)
{
    const auto sent = sendAll (hextext::data (0x0003, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}) + hextext::endOfFile(), false);

    ASSERT_EQ (sent.chunks.size(), 8u);
    EXPECT_EQ (sent.chunks[0].bytes, (std::vector<std::uint8_t>{0xff, 0xff, 0xff, 1, 2, 3, 4, 5}));
    EXPECT_EQ (sent.chunks[1].bytes, (std::vector<std::uint8_t>{6, 7, 8, 9, 10, 0xff, 0xff, 0xff}));
    EXPECT_EQ (sent.chunks[2].bytes, std::vector<std::uint8_t> (8, 0xff));
}

// Bytes 0 to 63 at 0x40 to 0x7F fill one SMPS block; its single chunk keeps 48 of them and leaves
// out 3, 7, 11 and so on up to 63.
TEST (HexChunks, SmpsChunksDropEveryFourthByte)
{
    std::vector<std::uint8_t> block (64);
    for (size_t i = 0; i < block.size(); ++i)
        block[i] = (std::uint8_t) i;

    std::string text;
    for (std::uint16_t at = 0; at < 64; at += 16)
        text += hextext::data ((std::uint16_t) (0x40 + at), {block.begin() + at, block.begin() + at + 16});

    const auto sent = sendAll (text + hextext::endOfFile(), true);

    std::vector<std::uint8_t> expected;
    for (std::uint8_t i = 0; i < 64; ++i)
        if (i % 4 != 3)
            expected.push_back (i);

    ASSERT_EQ (sent.chunks.size(), 1u);
    EXPECT_EQ (sent.chunks[0].bytes, expected);
}

TEST (HexChunks, NoDataInWindowZeroGivesNoRange)
{
    const auto sent = sendAll (hextext::readFixture ("only-other-window.hex"), false);
    EXPECT_FALSE (sent.range.has_value());
}

// 256 bytes give 32 PIC chunks, but the callback refuses the fifth, so sending stops there; the
// returned count of 5 includes the refused chunk.
TEST (HexChunks, ARefusedChunkEndsTheTransfer)
{
    const auto text = hextext::fill (0, 256, 1) + hextext::endOfFile();
    HexImage image;
    ASSERT_TRUE (
        parseHexImage (reinterpret_cast<const std::uint8_t*> (text.data()), text.size(), image, [] (auto&) {}));

    int offered = 0;
    const auto taken = sendHexChunks (image, *transferRangeOf (image), false,
                                      [&] (const std::uint8_t*, int, double) { return ++offered < 5; });

    EXPECT_EQ (offered, 5);
    EXPECT_EQ (taken, 5);
}
} // namespace
} // namespace zelvo

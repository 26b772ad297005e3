#include "HexTestText.h"

#include "transfer/HexChunks.h"
#include "transfer/HexImageReader.h"
#include "update/EmbeddedImage.h"

#include <gtest/gtest.h>

#include <cctype>

namespace zelvo
{
namespace
{
struct Parsed
{
    bool usable = false;
    std::vector<std::string> lines;
};

Parsed parse (const std::string& text, HexImage& image)
{
    Parsed parsed;
    parsed.usable = parseHexImage (reinterpret_cast<const std::uint8_t*> (text.data()), text.size(), image,
                                   [&] (const std::string& line) { parsed.lines.push_back (line); });
    return parsed;
}

std::pair<int, int> windowZeroRange (HexImage& image)
{
    return {image.firstAddress(), image.lastAddress()};
}

struct FixtureCase
{
    const char* fixture;
    bool usable;
    std::vector<std::string> lines;
};

void PrintTo (const FixtureCase& c, std::ostream* os)
{
    *os << c.fixture;
}

class HexFixtureTest : public testing::TestWithParam<FixtureCase>
{
};

TEST_P (HexFixtureTest, ParsesToTheExpectedResultAndLines)
{
    HexImage image;
    const auto parsed = parse (hextext::readFixture (GetParam().fixture), image);
    EXPECT_EQ (parsed.usable, GetParam().usable);
    EXPECT_EQ (parsed.lines, GetParam().lines);
}

INSTANTIATE_TEST_SUITE_P (
    Fixtures, HexFixtureTest,
    testing::Values (
        FixtureCase{"empty.hex", false, {"No data in hex file"}},
        FixtureCase{"no-end-of-file.hex", false, {"No end of file record in hex file"}},
        FixtureCase{"only-address-zero.hex", false, {"No valid data in hex file"}},
        FixtureCase{"count-exceeds-bytes.hex", false, {"Invalid hex record at line 2: byte count does not match"}},
        FixtureCase{"bad-checksum.hex", false, {"Invalid hex record at line 3: bad checksum"}},
        FixtureCase{"address-record-too-short.hex", false, {"Invalid hex record at line 2: address record too short"}},
        // The last record runs past 0xFFFFFFFF: its tail would wrap into window 0, which is flashed.
        FixtureCase{"beyond-4-gib.hex", false, {"Invalid hex record at line 3: data beyond the 4 GiB address space"}},
        FixtureCase{"after-end-of-file.hex", true, {}}, FixtureCase{"leading-text.hex", true, {}},
        FixtureCase{"ascending.hex", true, {}}, FixtureCase{"lowercase-lf.hex", true, {}},
        FixtureCase{"descending.hex", true, {}}, FixtureCase{"crossing-window.hex", true, {}},
        FixtureCase{"type-2-3-5.hex", true, {}}, FixtureCase{"own-window.hex", true, {}},
        FixtureCase{"only-other-window.hex", true, {}}),
    [] (const auto& testInfo)
    {
        std::string name;
        for (const char* c = testInfo.param.fixture; *c != '.'; ++c)
            name += std::isalnum ((unsigned char) *c) ? *c : '_';
        return name;
    });

TEST (HexImageReader, RecordsAfterTheEndOfFileRecordAreNotRead)
{
    HexImage image;
    ASSERT_TRUE (parse (hextext::readFixture ("after-end-of-file.hex"), image).usable);

    EXPECT_EQ (windowZeroRange (image), std::make_pair (0x10, 0x13));
    EXPECT_EQ (image.byteAt (0x13), 0x04);
    EXPECT_EQ (image.byteAt (0x100), 0xff);
}

TEST (HexImageReader, LowercaseDigitsAndLineFeedsReadLikeUppercaseAndCrLf)
{
    HexImage upper, lower;
    ASSERT_TRUE (parse (hextext::readFixture ("ascending.hex"), upper).usable);
    ASSERT_TRUE (parse (hextext::readFixture ("lowercase-lf.hex"), lower).usable);

    ASSERT_EQ (lower.getCount(), 1);
    EXPECT_EQ (windowZeroRange (lower), windowZeroRange (upper));
    EXPECT_EQ (lower.getSegment (0).data, upper.getSegment (0).data);
    EXPECT_EQ (lower.byteAt (0x1a), 0x1a);
}

TEST (HexImageReader, DescendingRecordsGiveTheSameRangeAsAscendingOnes)
{
    HexImage ascending, descending;
    ASSERT_TRUE (parse (hextext::readFixture ("ascending.hex"), ascending).usable);
    ASSERT_TRUE (parse (hextext::readFixture ("descending.hex"), descending).usable);

    EXPECT_EQ (windowZeroRange (descending), std::make_pair (0x10, 0x2f));
    EXPECT_EQ (windowZeroRange (descending), windowZeroRange (ascending));
}

TEST (HexImageReader, ARecordRunningPastTheWindowContinuesInTheNextOne)
{
    HexImage image;
    ASSERT_TRUE (parse (hextext::readFixture ("crossing-window.hex"), image).usable);

    ASSERT_EQ (image.getCount(), 2);
    EXPECT_EQ (windowZeroRange (image), std::make_pair (0xfff8, 0xffff));
    EXPECT_EQ (image.byteAt (0xffff), 0x17);
    EXPECT_EQ (image.getSegment (1).upper, 1);
    EXPECT_EQ (image.getSegment (1).first, 0);
    EXPECT_EQ (image.getSegment (1).length, 8u);
    EXPECT_EQ (image.byteAt (0x10007), 0x1f);
}

TEST (HexImageReader, OtherRecordTypesOnlySetTheLowAddress)
{
    // Window 1 from the 04 record; the 02 record names a segment that would point elsewhere.
    HexImage image;
    ASSERT_TRUE (parse (hextext::readFixture ("type-2-3-5.hex"), image).usable);

    ASSERT_EQ (image.getCount(), 1);
    EXPECT_EQ (image.getSegment (0).upper, 1);
    EXPECT_EQ (image.getSegment (0).first, 0x40);
    EXPECT_EQ (image.byteAt (0x10041), 0xbb);
}

TEST (HexImageReader, AnExtendedAddressPutsDataInAWindowOfItsOwn)
{
    HexImage image;
    ASSERT_TRUE (parse (hextext::readFixture ("own-window.hex"), image).usable);

    ASSERT_EQ (image.getCount(), 2);
    EXPECT_EQ (image.getSegment (1).upper, 0x30);
    EXPECT_EQ (image.byteAt (0x300003), 0x44);
    EXPECT_EQ (windowZeroRange (image), std::make_pair (0x0, 0xf));
    EXPECT_EQ (image.byteAt (0x0003), 0x13);
}

TEST (HexImageReader, ReadingAnUntouchedWindowYieldsErasedBytes)
{
    HexImage image;
    ASSERT_TRUE (parse (hextext::readFixture ("ascending.hex"), image).usable);

    EXPECT_EQ (image.byteAt (0x00500123), 0xff);
    EXPECT_EQ (image.byteAt (0x0000000f), 0xff);
}

TEST (HexImageReader, TheTextEndsAtItsFirstZeroByte)
{
    auto text = hextext::readFixture ("ascending.hex");
    text.insert (text.find (":00000001FF"), 1, '\0');

    HexImage image;
    EXPECT_EQ (parse (text, image).lines, std::vector<std::string>{"No end of file record in hex file"});
}

TEST (HexImageReader, ADamagedRecordRejectsTheTextEvenAfterGoodData)
{
    struct Case
    {
        std::string damagedRecord;
        std::string line;
    };

    const Case cases[] = {
        {":0300300002337A1F\r\n", "Invalid hex record at line 3: bad checksum"},
        {":0200000400\r\n", "Invalid hex record at line 3: address record too short"},
        {":0300300002337A1E00\r\n", "Invalid hex record at line 3: byte count does not match"},
        {":03003000023G7A1E\r\n", "Invalid hex record at line 3: character that is not a hex digit"},
        {":03003000 02 33 7A 1E\t\r\n", ""}, // white space between the digits is no foreign character
        {":00000003FD\r\n", ""},             // an unknown type with no bytes is still a good record
    };

    for (const auto& c : cases)
    {
        const auto text = hextext::fill (0, 32, 0x55) + c.damagedRecord + hextext::endOfFile();
        HexImage image;
        const auto parsed = parse (text, image);

        if (c.line.empty())
        {
            EXPECT_TRUE (parsed.usable) << c.damagedRecord;
            EXPECT_TRUE (parsed.lines.empty()) << c.damagedRecord;
        }
        else
        {
            EXPECT_FALSE (parsed.usable) << c.damagedRecord;
            EXPECT_EQ (parsed.lines, std::vector<std::string>{c.line}) << c.damagedRecord;
        }
    }
}

TEST (HexImageReader, LineNumbersCountLoneCarriageReturnsAndLineFeeds)
{
    const auto text = std::string ("\n\r") + hextext::fill (0, 16, 1) + "\n" + ":0100100001EF\r\n";
    HexImage image;
    EXPECT_EQ (parse (text, image).lines, std::vector<std::string>{"Invalid hex record at line 5: bad checksum"});
}

TEST (HexImageReader, AtMost255WindowsAreTaken)
{
    for (const int windows : {255, 256})
    {
        std::string text;
        for (int w = 0; w < windows; ++w)
            text += hextext::window ((std::uint16_t) w) + hextext::data (0x10, {1, 2});
        text += hextext::endOfFile();

        HexImage image;
        const auto parsed = parse (text, image);

        EXPECT_LE (image.getCount(), HexImage::maxSegments);

        if (windows == 255)
        {
            EXPECT_TRUE (parsed.usable);
            EXPECT_EQ (image.getCount(), 255);
        }
        else
        {
            EXPECT_FALSE (parsed.usable);
            EXPECT_EQ (parsed.lines, std::vector<std::string>{"Hex file needs more than 255 address windows"});
        }
    }
}

TEST (HexImageReader, AWholeWindowKeepsItsFullRangeWhicheverOrderItIsWritten)
{
    // The top part first; the 04 record brings the address back from window 1 after it.
    const auto text = hextext::fill (0x1000, 0xf000, 0x11) + hextext::window (0) + hextext::fill (0, 0x1000, 0x22) +
                      hextext::data (0x10, {0x33}) + hextext::endOfFile();
    HexImage image;
    ASSERT_TRUE (parse (text, image).usable);

    ASSERT_EQ (image.getCount(), 1);
    EXPECT_EQ (image.getSegment (0).length, 0x10000u);
    EXPECT_EQ (windowZeroRange (image), std::make_pair (0x0, 0xffff));
}
} // namespace

namespace
{
TEST (HexImageReader, TheBuiltInHexImagesAreUsableAndHoldProcessorData)
{
    for (const auto* embedded : {&picAppImage(), &lmxAppImage()})
    {
        HexImage image;
        std::vector<std::string> lines;
        EXPECT_TRUE (parseHexImage (embedded->data, embedded->size, image,
                                    [&] (const std::string& line) { lines.push_back (line); }))
            << embedded->name;
        EXPECT_TRUE (lines.empty()) << embedded->name;
        EXPECT_TRUE (transferRangeOf (image).has_value()) << embedded->name;
    }
}
} // namespace
} // namespace zelvo

/*
 * Checks parseHexImage, which reads Intel HEX text into a HexImage of windows keyed by the upper
 * 16 address bits, reports each problem as a line through a callback and returns whether the image
 * is usable. The parse helper collects those lines. Most tests read a fixture and then check the
 * result, the lines, the window list, each window's first address and length, and single bytes
 * through byteAt, which gives 0xFF where nothing was written. Texts from real toolchains are
 * compared with python3-intelhex's map of the same file through differenceBetween, and the
 * built-in images must parse without any reported line.
 */
#include "HexAddressMap.h"
#include "HexTestText.h"

#include "transfer/HexChunks.h"
#include "transfer/HexImageReader.h"
#include "update/EmbeddedImage.h"

#include <gtest/gtest.h>

#include <algorithm>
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

// Usable is parseHexImage's own result, and every reported line is kept in order, so a test can
// expect the exact list.
Parsed parse (const std::string& text, HexImage& image)
{
    Parsed parsed;
    parsed.usable = parseHexImage (reinterpret_cast<const std::uint8_t*> (text.data()), text.size(), image,
                                   [&] (const std::string& line) { parsed.lines.push_back (line); });
    return parsed;
}

// Pairs firstAddress and lastAddress so that one comparison covers both. They cover window 0 only:
// in the crossing-window case the range stops at 0xFFFF although data continues at 0x10000.
std::pair<int, int> windowZeroRange (HexImage& image)
{
    return {image.firstAddress(), image.lastAddress()};
}

// One fixture, whether it must parse as usable, and the exact lines it must report, which are none
// for each usable one here.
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
        // Builds the test name from the file name up to its first dot and turns every character
        // that is not a letter or digit into '_', so count-exceeds-bytes.hex becomes
        // count_exceeds_bytes; each fixture name needs a dot.
        std::string name;
        for (const char* c = testInfo.param.fixture; *c != '.'; ++c)
            name += std::isalnum ((unsigned char) *c) ? *c : '_';
        return name;
    });

TEST (HexImageReader, RecordsAfterTheEndOfFileRecordAreNotRead)
{
    HexImage image;
    ASSERT_TRUE (parse (hextext::readFixture ("after-end-of-file.hex"), image).usable);

    // Only the data before the end-of-file record counts: window 0 spans 0x10 to 0x13, and 0x100
    // reads as erased.
    EXPECT_EQ (windowZeroRange (image), std::make_pair (0x10, 0x13));
    EXPECT_EQ (image.byteAt (0x13), 0x04);
    EXPECT_EQ (image.byteAt (0x100), 0xff);
}

TEST (HexImageReader, LowercaseDigitsAndLineFeedsReadLikeUppercaseAndCrLf)
{
    HexImage upper, lower;
    ASSERT_TRUE (parse (hextext::readFixture ("ascending.hex"), upper).usable);
    ASSERT_TRUE (parse (hextext::readFixture ("lowercase-lf.hex"), lower).usable);

    // Both spellings must give a single window with the same range and the same bytes.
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

    // Records written from high to low addresses must give the same range, 0x10 to 0x2F, as the
    // ascending ones.
    EXPECT_EQ (windowZeroRange (descending), std::make_pair (0x10, 0x2f));
    EXPECT_EQ (windowZeroRange (descending), windowZeroRange (ascending));
}

TEST (HexImageReader, ARecordRunningPastTheWindowContinuesInTheNextOne)
{
    HexImage image;
    ASSERT_TRUE (parse (hextext::readFixture ("crossing-window.hex"), image).usable);

    // The data runs from 0xFFF8 to 0xFFFF in window 0 and from 0x10000 to 0x10007 in window 1, so
    // the second window starts at offset 0 with length 8.
    ASSERT_EQ (image.getCount(), 2);
    EXPECT_EQ (windowZeroRange (image), std::make_pair (0xfff8, 0xffff));
    EXPECT_EQ (image.byteAt (0xffff), 0x17);
    EXPECT_EQ (image.getSegment (1).upper, 1);
    EXPECT_EQ (image.getSegment (1).first, 0);
    EXPECT_EQ (image.getSegment (1).length, 8u);
    EXPECT_EQ (image.byteAt (0x10007), 0x1f);
}

TEST (HexImageReader, StartAddressRecordsChangeNothing)
{
    // Window 1 from the 04 record and again from the 02 record (segment 0x1000); the 03 and 05
    // records after them, which would name window 0, only say where the processor starts.
    HexImage image;
    ASSERT_TRUE (parse (hextext::readFixture ("type-2-3-5.hex"), image).usable);

    // Only window 1 exists and it starts at 0x40; the 02 record's segment 0x1000 times 16 gives
    // the base 0x10000, which is that same window.
    ASSERT_EQ (image.getCount(), 1);
    EXPECT_EQ (image.getSegment (0).upper, 1);
    EXPECT_EQ (image.getSegment (0).first, 0x40);
    EXPECT_EQ (image.byteAt (0x10041), 0xbb);
}

TEST (HexImageReader, AnExtendedAddressPutsDataInAWindowOfItsOwn)
{
    HexImage image;
    ASSERT_TRUE (parse (hextext::readFixture ("own-window.hex"), image).usable);

    // 0x300003 is window 0x30 at offset 3, while window 0 keeps its own range, 0 to 0xF, and its
    // own bytes.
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

    // 0x00500123 lies in a window the text never names, and 0x0F lies in window 0 below the data,
    // which starts at 0x10; both read 0xFF.
    EXPECT_EQ (image.byteAt (0x00500123), 0xff);
    EXPECT_EQ (image.byteAt (0x0000000f), 0xff);
}

TEST (HexImageReader, TheTextEndsAtItsFirstZeroByte)
{
    auto text = hextext::readFixture ("ascending.hex");
    // A zero byte put before the end-of-file record ends the text there, so that record is never
    // read.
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
    // 255 windows, each with two bytes at 0x10, are taken, but a 256th makes the text unusable;
    // either way the image never holds more than maxSegments windows.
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

// A text, the windows its image must hold, and the bytes that must sit at given full addresses.
struct PlacementCase
{
    const char* name;
    std::string text;
    std::vector<std::uint16_t> windows; // the windows the image holds, in the order first written
    std::vector<std::pair<std::uint32_t, std::uint8_t>> bytes;
};

TEST (HexImageReader, EachDataRecordStartsAtTheLastBasePlusItsOwnOffset)
{
    using namespace hextext;
    // Builds a type 02 record whose two data bytes are the segment, high byte first; its base is
    // the segment times 16.
    const auto segment = [] (std::uint16_t s) { return record (0, 2, {(std::uint8_t) (s >> 8), (std::uint8_t) s}); };
    const auto counting = [] (std::uint8_t from, int count)
    {
        std::vector<std::uint8_t> bytes;
        for (int i = 0; i < count; ++i)
            bytes.push_back ((std::uint8_t) (from + i));
        return bytes;
    };

    // Segment 0x1239 gives the base 0x12390, so offset 6 lands at 0x12396 in window 1 and the
    // sixteenth byte at 0x123A5. Segment 0xF000 gives 0xF0000, so 16 bytes from 0xFFF8 run from
    // 0xFFFF8 to 0x100007 across windows 0xF and 0x10, and the next record at offset 0 goes back
    // to 0xF0000. A record ending at 0xFFFF or 0xFFFFFFFF leaves the base unchanged for the next
    // one.
    const PlacementCase cases[] = {
        {"a segment record's base is the segment times 16",
         segment (0x1239) + data (0x0006, counting (1, 16)) + endOfFile(),
         {0x0001},
         {{0x12396, 0x01}, {0x123a5, 0x10}}},
        {"a table that ends at 0xFFFF does not move the code written after it",
         data (0xfff0, counting (0x10, 16)) + data (0x0000, {0x02, 0x00, 0x06}) + endOfFile(),
         {0x0000},
         {{0xfff0, 0x10}, {0xffff, 0x1f}, {0x0000, 0x02}, {0x0002, 0x06}}},
        {"a record that ends at the top of the address space does not wrap the next into window 0",
         window (0xffff) + data (0xfff0, counting (0x30, 16)) + data (0x0010, {0xaa}) + endOfFile(),
         {0xffff},
         {{0xffffffff, 0x3f}, {0xffff0010, 0xaa}}},
        {"a segment record's data runs on into the next window",
         segment (0xf000) + data (0xfff8, counting (0x40, 16)) + data (0x0000, {0x55}) + endOfFile(),
         {0x000f, 0x0010},
         {{0xffff8, 0x40}, {0x100007, 0x4f}, {0xf0000, 0x55}}},
        {"a linear record after a segment record replaces its base",
         segment (0x1000) + window (0x0002) + data (0x0010, {0x66}) + endOfFile(),
         {0x0002},
         {{0x20010, 0x66}}},
        {"a segment record after a linear record replaces its base",
         window (0x0003) + segment (0x0000) + data (0x0010, {0x77, 0x78}) + endOfFile(),
         {0x0000},
         {{0x0010, 0x77}, {0x0011, 0x78}}},
    };

    for (const auto& c : cases)
    {
        HexImage image;
        const auto parsed = parse (c.text, image);
        ASSERT_TRUE (parsed.usable) << c.name;

        // Windows are listed in image order, which the cases expect to be the order in which each
        // window was first written.
        std::vector<std::uint16_t> windows;
        for (int i = 0; i < image.getCount(); ++i)
            windows.push_back (image.getSegment (i).upper);

        EXPECT_EQ (windows, c.windows) << c.name;

        for (const auto& [address, byte] : c.bytes)
            EXPECT_EQ (image.byteAt (address), byte) << c.name << " at " << std::hex << address;
    }
}

TEST (HexImageReader, ARecordThatCannotBeReadAsWrittenRefusesTheTextAtItsLine)
{
    struct Case
    {
        std::string damagedLine;
        std::string reason;
    };

    // Each reason follows from the record's own characters: ':0300300002337A' keeps its count of 3
    // but has only two data bytes and no checksum, and a line that has no leading ':' counts as
    // text outside any record.
    const Case cases[] = {
        {":100010", "record cut short"},
        {":", "record cut short"},
        {":00000001", "record cut short"},
        {":0300300002337A1E0", "odd number of hex digits"}, // one digit after the checksum
        {":0300300002337A1", "odd number of hex digits"},
        {":0300300002337A", "byte count does not match"}, // its last data byte and checksum missing
        {":0100000606F3", "unknown record type"},
        {":00000006FA", "unknown record type"},
        {":020000021", "odd number of hex digits"},
        {":00000002FE", "address record too short"},
        {":03000004003000C9", "address record too long"},
        {"0300300002337A1E", "text outside a record"}, // a record without its ':'
        {"; a comment", "text outside a record"},
    };

    for (const auto* lineEnd : {"\r\n", "\n"})
    {
        for (const auto& c : cases)
        {
            // Two good lines, the damaged one, then a good record and the end.
            auto text = hextext::fill (0, 32, 0x55) + c.damagedLine + "\r\n" + hextext::fill (0x40, 16, 0x66) +
                        hextext::endOfFile();

            if (std::string (lineEnd) == "\n")
                text.erase (std::remove (text.begin(), text.end(), '\r'), text.end());

            HexImage image;
            const auto parsed = parse (text, image);
            const auto description = c.damagedLine + (std::string (lineEnd) == "\n" ? " (LF)" : " (CR LF)");

            EXPECT_FALSE (parsed.usable) << description;
            EXPECT_EQ (parsed.lines, std::vector<std::string>{"Invalid hex record at line 3: " + c.reason})
                << description;
        }
    }
}

TEST (HexImageReader, ReadingStopsAtTheEndOfTheEndOfFileRecord)
{
    const auto good = hextext::fill (0x10, 16, 0x21);

    // Whatever follows the end-of-file record's final FF is ignored: comment lines, text without a
    // line break, stray digits, a broken record or a lone control byte.
    for (const std::string after : {"\r\n;PIC18F4550\r\n;CRC=6D2A  CREATED=\"13-Dec-24 20:47\"\r\n", ";PIC18F4550",
                                    "0\r\n", " garbage\r\n:1\r\n", "\x1a"})
    {
        HexImage image;
        const auto parsed = parse (good + ":00000001FF" + after, image);

        EXPECT_TRUE (parsed.usable) << after;
        EXPECT_TRUE (parsed.lines.empty()) << after;
        EXPECT_EQ (image.byteAt (0x1f), 0x21) << after;
    }
}

struct ToolchainFixture
{
    const char* file;
    std::vector<std::uint16_t> windows;
};

void PrintTo (const ToolchainFixture& f, std::ostream* os)
{
    *os << f.file;
}

class ToolchainFixtureTest : public testing::TestWithParam<ToolchainFixture>
{
};

// Texts written by real toolchains (tests/transfer/fixtures/toolchains/README.md), each beside
// the bytes python3-intelhex read from it.
TEST_P (ToolchainFixtureTest, GivesTheBytesAnotherReaderGives)
{
    // The fixture's map has the same path with .map appended and holds python3-intelhex's bytes;
    // differenceBetween gives empty text only when every window matches it.
    const auto path = std::string ("toolchains/") + GetParam().file;
    HexImage image;
    const auto parsed = parse (hextext::readFixture (path), image);

    ASSERT_TRUE (parsed.usable);
    EXPECT_TRUE (parsed.lines.empty());

    std::vector<std::uint16_t> windows;
    for (int i = 0; i < image.getCount(); ++i)
        windows.push_back (image.getSegment (i).upper);

    EXPECT_EQ (windows, GetParam().windows);
    EXPECT_EQ (differenceBetween (image, parseAddressMap (hextext::readFixture (path + ".map"))), "");
}

INSTANTIATE_TEST_SUITE_P (Toolchains, ToolchainFixtureTest,
                          testing::Values (ToolchainFixture{"gpasm-pic18f4550.hex", {0x0000, 0x0020, 0x0030, 0x00f0}},
                                           ToolchainFixture{"gpasm-pic16f877a.hex", {0x0000}},
                                           ToolchainFixture{"sdcc-mcs51-table.ihx", {0x0000}},
                                           ToolchainFixture{"ccs-style-pic18f4550.hex",
                                                            {0x0000, 0x0020, 0x0030, 0x00f0}}),
                          [] (const auto& testInfo)
                          {
                              // Unlike the fixture names above, the whole file name is used and
                              // its dot is also turned into '_', so gpasm-pic16f877a.hex becomes
                              // gpasm_pic16f877a_hex.
                              std::string name;
                              for (const char* c = testInfo.param.file; *c != '\0'; ++c)
                                  name += std::isalnum ((unsigned char) *c) ? *c : '_';
                              return name;
                          });

TEST (HexImageReader, SdccCodeWrittenAfterItsTableAtTheTopLandsInWindowZero)
{
    HexImage image;
    // The table at 0xFFF0 to 0xFFFF comes before the code at 0 in the text, and the code must
    // still land in window 0, giving one window that spans its whole range.
    ASSERT_TRUE (parse (hextext::readFixture ("toolchains/sdcc-mcs51-table.ihx"), image).usable);

    ASSERT_EQ (image.getCount(), 1);
    EXPECT_EQ (windowZeroRange (image), std::make_pair (0x0000, 0xffff));
    EXPECT_EQ (image.byteAt (0x0000), 0x02); // the reset vector's LJMP
    EXPECT_EQ (image.byteAt (0xfff0), 0x10);
    EXPECT_EQ (image.byteAt (0xffff), 0x1f);
}

TEST (HexImageReader, AWholeWindowKeepsItsFullRangeWhicheverOrderItIsWritten)
{
    // The top part first; the 04 record brings the address back from window 1 after it.
    const auto text = hextext::fill (0x1000, 0xf000, 0x11) + hextext::window (0) + hextext::fill (0, 0x1000, 0x22) +
                      hextext::data (0x10, {0x33}) + hextext::endOfFile();
    // The part from 0x1000 up is written before the part from 0; the single window must still
    // cover all 0x10000 bytes and span 0 to 0xFFFF.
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
    // Each built-in image must parse without any reported line and must give a transfer range.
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

#include "HexTestText.h"

#include "transfer/HexImageReader.h"
#include "transfer/SmpsImageCheck.h"

#include <gtest/gtest.h>

namespace
{
struct Case
{
    int component;
    int result;
    std::vector<std::string> lines;
};

void PrintTo (const Case& c, std::ostream* os)
{
    *os << "component " << c.component;
}

class SmpsImageCheckTest : public testing::TestWithParam<Case>
{
};

TEST_P (SmpsImageCheckTest, TheLettersMustMatchTheComponent)
{
    const auto text = hextext::readFixture ("smps-primary-app.hex");
    HexImage image;
    ASSERT_EQ (parseHexImage (reinterpret_cast<const std::uint8_t*> (text.data()), text.size(), image, [] (auto&) {}),
               0);

    std::vector<std::string> lines;
    EXPECT_EQ (checkSmpsImage (image, GetParam().component, 7, [&] (const std::string& l) { lines.push_back (l); }),
               GetParam().result);
    EXPECT_EQ (lines, GetParam().lines);
}

INSTANTIATE_TEST_SUITE_P (Components, SmpsImageCheckTest,
                          testing::Values (Case{2, 0, {"Device 7 expecting to upload Primary SMPS App version: 3.12"}},
                                           Case{3, 1, {}}, Case{4, 1, {}}, Case{5, 1, {}}, Case{0, 1, {}},
                                           Case{6, 1, {}}));

TEST (SmpsImageCheck, EachComponentHasItsLettersAndName)
{
    struct Identity
    {
        int component;
        std::uint8_t letters[2];
        const char* line;
    };

    const Identity identities[] = {
        {3, {'P', 'B'}, "Device 2 expecting to upload Primary SMPS Bootloader version: 255.0"},
        {4, {'S', 'A'}, "Device 2 expecting to upload Secondary SMPS App version: 255.0"},
        {5, {'S', 'B'}, "Device 2 expecting to upload Secondary SMPS Bootloader version: 255.0"},
    };

    for (const auto& identity : identities)
    {
        const auto text =
            hextext::data (0x7ff8, {identity.letters[0], identity.letters[1], 0, 0, 255, 0}) + hextext::endOfFile();
        HexImage image;
        ASSERT_EQ (
            parseHexImage (reinterpret_cast<const std::uint8_t*> (text.data()), text.size(), image, [] (auto&) {}), 0);

        std::vector<std::string> lines;
        EXPECT_EQ (checkSmpsImage (image, identity.component, 2, [&] (const std::string& l) { lines.push_back (l); }),
                   0);
        EXPECT_EQ (lines, std::vector<std::string>{identity.line});
    }
}

TEST (SmpsImageCheck, AnImageWithoutTheLettersFails)
{
    const auto text = hextext::readFixture ("ascending.hex");
    HexImage image;
    ASSERT_EQ (parseHexImage (reinterpret_cast<const std::uint8_t*> (text.data()), text.size(), image, [] (auto&) {}),
               0);

    EXPECT_EQ (checkSmpsImage (image, 2, 1, [] (const std::string&) { FAIL(); }), 1);
}
} // namespace

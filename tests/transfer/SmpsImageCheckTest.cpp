/*
 * Parses HEX text with parseHexImage and checks checkSmpsImage. It accepts an image when the two
 * letters at 0x7FF8 match the requested component. It then writes one line naming the device, the
 * component and a version built from the fifth and sixth identity bytes. A parameterised suite
 * runs one fixture against several components, and a second test builds the identity record for
 * each remaining SMPS component.
 */
#include "HexTestText.h"

#include "transfer/HexImageReader.h"
#include "transfer/SmpsImageCheck.h"

#include <gtest/gtest.h>

namespace zelvo
{
namespace
{
struct Case
{
    int component;
    bool matches;
    std::vector<std::string> lines;
};

// Gives gtest a short name for each parameter in failure output.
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
    ASSERT_TRUE (
        parseHexImage (reinterpret_cast<const std::uint8_t*> (text.data()), text.size(), image, [] (auto&) {}));

    std::vector<std::string> lines;
    EXPECT_EQ (checkSmpsImage (image, static_cast<FirmwareComponent> (GetParam().component), 7,
                               [&] (const std::string& l) { lines.push_back (l); }),
               GetParam().matches);
    EXPECT_EQ (lines, GetParam().lines);
}

INSTANTIATE_TEST_SUITE_P (
    Components, SmpsImageCheckTest,
    testing::Values (Case{2, true, {"Device 7 expecting to upload Primary SMPS App version: 3.12"}}, Case{3, false, {}},
                     Case{4, false, {}}, Case{5, false, {}}, Case{0, false, {}}, Case{6, false, {}}));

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
        // Example: letters 'P', 'B', then 0, 0, then 255, 0 give "Primary SMPS Bootloader version:
        // 255.0".
        const auto text =
            hextext::data (0x7ff8, {identity.letters[0], identity.letters[1], 0, 0, 255, 0}) + hextext::endOfFile();
        HexImage image;
        ASSERT_TRUE (
            parseHexImage (reinterpret_cast<const std::uint8_t*> (text.data()), text.size(), image, [] (auto&) {}));

        std::vector<std::string> lines;
        EXPECT_TRUE (checkSmpsImage (image, static_cast<FirmwareComponent> (identity.component), 2,
                                     [&] (const std::string& l) { lines.push_back (l); }));
        EXPECT_EQ (lines, std::vector<std::string>{identity.line});
    }
}

TEST (SmpsImageCheck, AnImageWithoutTheLettersFails)
{
    const auto text = hextext::readFixture ("ascending.hex");
    HexImage image;
    ASSERT_TRUE (
        parseHexImage (reinterpret_cast<const std::uint8_t*> (text.data()), text.size(), image, [] (auto&) {}));

    // FAIL() inside the callback makes any written line a failure, so a mismatch must stay silent.
    EXPECT_FALSE (checkSmpsImage (image, FirmwareComponent::PrimarySmpsApp, 1, [] (const std::string&) { FAIL(); }));
}
} // namespace
} // namespace zelvo

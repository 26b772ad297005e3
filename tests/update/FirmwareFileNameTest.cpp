/*
 * Table-driven tests for two file-name helpers: versionFromFileName is checked against rows of
 * names and the FirmwareVersion each must give, and hasExtension against paths under the temp
 * folder, each with an extension to match.
 */
#include "update/FirmwareFileName.h"

#include <gtest/gtest.h>

#include <limits>

namespace zelvo
{
TEST (FirmwareFileNameTest, VersionFromFileName)
{
    // Names whose numbers go past int's range expect results built from this value.
    constexpr auto largest = std::numeric_limits<int>::max();
    const struct
    {
        const char* name;
        FirmwareVersion version;
    } rows[] = {
        {"fw_4_9", {4, 9}},
        {"dsp_v5.2", {5, 2}},
        {"fw_4.9.1", {9, 1}},
        {"deck_v2.7-beta", {2, 0}},
        {"pic49", {0, 0}},
        {"build_07", {0, 7}},
        {"FIRMWARE_4_9", {4, 9}},
        {"v1.0", {1, 0}},
        {"fw_4_10", {4, 10}},
        {"", {0, 0}},
        {"fw_99999999999_3", {largest, 3}},
        {"fw_3_99999999999", {3, largest}},
        {"fw-99999999999999999999.2", {-largest, 2}},
    };

    // On a mismatch, the message shows the name and the version actually returned, through toText.
    for (const auto& row : rows)
        EXPECT_EQ (versionFromFileName (row.name), row.version)
            << row.name << " gave " << versionFromFileName (row.name).toText();
}

TEST (FirmwareFileNameTest, HasExtensionIgnoresCaseAndLooksOnlyAtTheName)
{
    const auto folder = juce::File::getSpecialLocation (juce::File::tempDirectory);
    const struct
    {
        const char* path;
        const char* extension;
        bool has;
    } rows[] = {
        {"FIRMWARE_4_9.PIC", ".pic", true},
        {"fw.Pic", ".PIC", true},
        {"deck.zd2", ".zd", false},
        {"deck.zd", ".zd2", false},
        {"deck.zd", ".zd", true},
        {"speaker.dsp.pic/fw", ".pic", false},
        {"fw", ".pic", false},
        {"fw.smpspribl", ".smpspribl", true},
    };

    // The rows fix three rules: the match ignores case, it needs the whole extension (".zd" is not
    // ".zd2"), and it reads only the last part of the path.
    for (const auto& row : rows)
        EXPECT_EQ (hasExtension (folder.getChildFile (row.path), row.extension), row.has)
            << row.path << " " << row.extension;
}
} // namespace zelvo

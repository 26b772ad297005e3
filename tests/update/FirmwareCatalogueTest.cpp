/*
 * Tests the firmware catalogue from several sides. catalogueRows states, by raw enumerator value,
 * each component's model and part names, version property code, format and LDR start address, and
 * the first two tests check that table both ways: each value gives its facts, and the catalogue
 * holds one entry per value. Further tests cover the rules between entries: unique manual file
 * extensions, plan lines for every embedded image, and SMPS chunking that agrees with the SMPS
 * facts. They also cover fallbacks for out-of-range values, how readComponentVersion reads a
 * version through a simulated session, and how platform versions map to firmware lines and
 * versions compare and print.
 */
#include "device/FirmwareCatalogue.h"
#include "SimulatedSession.h"
#include "device/ComponentNames.h"
#include "update/CheckedRead.h"
#include "update/EmbeddedImage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>

namespace zelvo
{
namespace
{
// Component and property are plain integers compared through casts and codeOf, so a renumbered
// enumerator or property fails the table.
struct ComponentRow
{
    // The enumerator value, also expected back from uploadTargetOf.
    int component;
    const char* model;
    const char* part;
    int property;
    bool hex;
    // Holds -1 when the component has no LDR start address, matching value_or(-1) below.
    int ldrStart; // -1: none
};

// One row per value from 0 to 9; components 4 and 5 share property 13.
const ComponentRow catalogueRows[] = {
    {0, "Zelvo Sola", "PIC app", 2, true, -1},
    {1, "Zelvo LMX", "PIC app", 8, true, -1},
    {2, "Zelvo Sola", "Primary SMPS app", 11, true, -1},
    {3, "Zelvo Sola", "Primary SMPS bootloader", 12, true, -1},
    {4, "Zelvo Sola", "Secondary SMPS app", 13, true, -1},
    {5, "Zelvo Sola", "Secondary SMPS bootloader", 13, true, -1},
    {6, "Zelvo Sola", "DSP Bootloader", 5, false, 0x0},
    {7, "Zelvo Sola", "DSP Application", 4, false, 0x10000},
    {8, "Zelvo Sola", "DSP Filters", 0, false, 0x20000},
    {9, "Zelvo Deck", "Main Application", 2, false, 0x10000},
};
} // namespace

TEST (FirmwareCatalogueTest, EveryComponentAsTabled)
{
    for (const auto& row : catalogueRows)
    {
        SCOPED_TRACE (row.component);
        const auto component = static_cast<FirmwareComponent> (row.component);
        juce::String model, part;
        componentNames (component, model, part);
        EXPECT_EQ (model, row.model);
        EXPECT_EQ (part, row.part);
        EXPECT_EQ (codeOf (versionPropertyOf (component)), row.property);
        EXPECT_EQ (isHexComponent (component), row.hex);
        EXPECT_EQ (uploadTargetOf (component), row.component);
        EXPECT_EQ (ldrStartAddressOf (component).value_or (-1), row.ldrStart);
    }
}

TEST (FirmwareCatalogueTest, EveryComponentHasExactlyOneEntry)
{
    // The rows above name every enumerator; an entry is found by the component it names.
    const auto catalogue = firmwareCatalogue();
    // The size equals the ten rows, and each row is matched exactly once below, so the catalogue
    // holds no entry outside the table.
    EXPECT_EQ (catalogue.size(), std::size (catalogueRows));

    for (const auto& row : catalogueRows)
    {
        const auto component = static_cast<FirmwareComponent> (row.component);
        EXPECT_EQ (std::count_if (catalogue.begin(), catalogue.end(),
                                  [&] (const ComponentFacts& facts) { return facts.component == component; }),
                   1)
            << row.component;
        // The pointer is asserted non-null before the next line dereferences it.
        ASSERT_NE (findComponentFacts (component), nullptr) << row.component;
        EXPECT_EQ (findComponentFacts (component)->component, component);
    }
}

TEST (FirmwareCatalogueTest, EachManualFileExtensionNamesOneComponent)
{
    // The manual update takes the first entry whose extension matches, ignoring case: a second
    // entry with the same extension would never be reached.
    juce::StringArray extensions;

    for (const auto& facts : firmwareCatalogue())
        for (const auto& file : facts.manualFiles)
            if (file.extension != nullptr)
            {
                // The second argument makes contains ignore case, so "HEX" and "hex" would count
                // as the same extension.
                EXPECT_FALSE (extensions.contains (file.extension, true)) << file.extension;
                extensions.add (file.extension);
            }

    // Guards against the loop passing vacuously when no entry has a manual extension.
    EXPECT_FALSE (extensions.isEmpty());
}

TEST (FirmwareCatalogueTest, EveryBuiltInImageHasItsPlanLines)
{
    // The automatic update names the step by these lines; an image without them would fail in silence.
    for (const auto* image : embeddedImages())
    {
        SCOPED_TRACE (image->name);
        const auto& facts = factsOf (image->component);
        EXPECT_STRNE (facts.planFailureLine, "");
        EXPECT_STRNE (facts.planDevice, "");
        EXPECT_STRNE (facts.planPart, "");
    }
}

TEST (FirmwareCatalogueTest, OnlyTheSmpsImagesCarryLettersAndGoInSmpsChunks)
{
    for (const auto& facts : firmwareCatalogue())
    {
        SCOPED_TRACE (codeOf (facts.component));
        // A component counts as SMPS-chunked only when it is both HEX and set to SMPS chunks. That
        // must agree with isSmpsComponent and with both processor and role being nonzero.
        const bool smpsChunks = facts.format == ImageFormat::hex && facts.hexChunks == HexChunks::smps;
        EXPECT_EQ (isSmpsComponent (facts.component), smpsChunks);
        EXPECT_EQ (smpsChunks, facts.smps.processor != 0 && facts.smps.role != 0);
    }
}

TEST (FirmwareCatalogueTest, UnknownComponentsLeaveNamesAndHaveNoTransfer)
{
    // All three values lie outside 0 to 9.
    for (const int number : {-1, 10, 255})
    {
        SCOPED_TRACE (number);
        const auto component = static_cast<FirmwareComponent> (number);
        juce::String model ("kept model"), part;
        // Model is seeded with text to show that an unknown component leaves it untouched rather
        // than clearing it.
        componentNames (component, model, part);
        EXPECT_EQ (model, "kept model");
        EXPECT_TRUE (part.isEmpty());
        // The fallback property for an unknown component is DeviceId.
        EXPECT_EQ (versionPropertyOf (component), DeviceProperty::DeviceId);
        EXPECT_FALSE (isHexComponent (component));
        EXPECT_FALSE (ldrStartAddressOf (component).has_value());
    }
}

TEST (FirmwareCatalogueTest, ReadComponentVersionReadsTheComponentsPropertyWithoutRefreshing)
{
    SimulatedSession sim (scenarioWith (R"([ { "deviceId": 5, "platformVersion": "1.0", "appVersion": "3.8" },
        { "deviceId": 3, "secondarySmpsVersion": "2.6", "appVersion": "4.8" } ])"));

    // Both secondary SMPS components read property 13, so both return the scenario's 2.6.
    for (const auto component : {FirmwareComponent::SecondarySmpsApp, FirmwareComponent::SecondarySmpsBootloader})
        EXPECT_EQ (readComponentVersion (sim.session, 1, component), (FirmwareVersion{2, 6}));

    // The filters have no version: their readout is the device word.
    EXPECT_EQ (readComponentVersion (sim.session, 1, FirmwareComponent::DspFilters), (FirmwareVersion{3, 0}));

    // Each read makes two GetDeviceProperties calls, with last argument 0 and then 1, and no
    // RefreshData appears among the six calls.
    EXPECT_EQ (sim.callLines(),
               juce::StringArray ({"GetDeviceProperties(1, 13, 0) -> 0", "GetDeviceProperties(1, 13, 1) -> 0",
                                   "GetDeviceProperties(1, 13, 0) -> 0", "GetDeviceProperties(1, 13, 1) -> 0",
                                   "GetDeviceProperties(1, 0, 0) -> 0", "GetDeviceProperties(1, 0, 1) -> 1"}));
}

TEST (FirmwareLineTest, FromPlatformVersion)
{
    const struct
    {
        FirmwareVersion platform;
        FirmwareLine line;
    } rows[] = {
        {{0, 2}, FirmwareLine::line1},        {{0, 0}, FirmwareLine::line1},
        {{0, 3}, FirmwareLine::incompatible}, {{0, 4}, FirmwareLine::incompatible},
        {{0, 5}, FirmwareLine::incompatible}, {{0, 6}, FirmwareLine::incompatible},
        {{0, 7}, FirmwareLine::incompatible}, {{0, 8}, FirmwareLine::incompatible},
        {{0, 9}, FirmwareLine::incompatible}, {{0, 12}, FirmwareLine::incompatible},
        {{0, 10}, FirmwareLine::line2},       {{0, 11}, FirmwareLine::line2},
        {{1, 0}, FirmwareLine::line2},        {{2, 5}, FirmwareLine::line2},
        {{-1, 0}, FirmwareLine::line1},       {{-1, 5}, FirmwareLine::incompatible},
    };

    for (const auto& row : rows)
        EXPECT_EQ (firmwareLineOf (row.platform), row.line) << row.platform.toText();
}

TEST (FirmwareVersionTest, IsBehindComparesMajorFirst)
{
    const struct
    {
        FirmwareVersion current, target;
        bool behind;
    } rows[] = {
        {{4, 8}, {4, 9}, true},   {{4, 9}, {4, 9}, false}, {{5, 0}, {4, 9}, false}, {{3, 99}, {4, 0}, true},
        {{4, 10}, {4, 9}, false}, {{0, 0}, {1, 0}, true},  {{-1, 5}, {0, 0}, true}, {{1, -1}, {1, 0}, true},
    };

    // Minor is compared only when majors are equal, and comparison is numeric: {4, 10} is not
    // behind {4, 9}, {3, 99} is behind {4, 0}, and -1 is below 0.
    for (const auto& row : rows)
        EXPECT_EQ (isBehind (row.current, row.target), row.behind)
            << row.current.toText() << " vs " << row.target.toText();
}

TEST (FirmwareVersionTest, TextForm)
{
    // The text form is "v", the major, ".", then the minor unpadded, so {0, 12} gives "v0.12" and
    // negative parts print with their sign.
    EXPECT_EQ ((FirmwareVersion{4, 9}).toText(), "v4.9");
    EXPECT_EQ ((FirmwareVersion{0, 12}).toText(), "v0.12");
    EXPECT_EQ ((FirmwareVersion{10, 0}).toText(), "v10.0");
    EXPECT_EQ ((FirmwareVersion{-1, -5}).toText(), "v-1.-5");
}

TEST (FirmwareCatalogueTest, OnlyAVersionPropertyOfItsOwnVerifiesAnUpload)
{
    // 4 and 5 share property 13; 8 reads the device word.
    for (int component = 0; component < 10; ++component)
        EXPECT_EQ (readBackVerifies (static_cast<FirmwareComponent> (component)),
                   component != 4 && component != 5 && component != 8)
            << component;

    // The out-of-range value 10 also does not verify by read-back.
    EXPECT_FALSE (readBackVerifies (static_cast<FirmwareComponent> (10)));
}
} // namespace zelvo

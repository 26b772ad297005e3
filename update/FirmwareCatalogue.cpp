/*
 * Maps each firmware component to its display names, the device property that holds its version,
 * whether reading that property can confirm an upload, its image format and, for LDR images, the
 * start address. Most answers come from one table indexed by the component's code. Every table
 * lookup first checks that the code falls inside the table, and a number outside gets empty or
 * fallback answers. firmwareLineOf sorts a controller's platform version into a firmware line, and
 * readComponentVersion reads one component's version pair at one chain position.
 */
#include "update/FirmwareCatalogue.h"

#include "update/CheckedRead.h"

#include <array>

namespace zelvo
{
namespace
{
// One row per component. A row's place in the table is the component's code, so rows must stay in
// the order of the codes.
struct CatalogueEntry
{
    const char* model;
    const char* part;
    DeviceProperty versionProperty;
};

// Components 4 and 5 share property 13: the device keeps one version for the secondary SMPS.
constexpr std::array<CatalogueEntry, 10> catalogue{{
    {"Zelvo Sola", "PIC app", DeviceProperty::AppVersion},
    {"Zelvo LMX", "PIC app", DeviceProperty::LmxAppVersion},
    {"Zelvo Sola", "Primary SMPS app", DeviceProperty::PrimarySmpsAppVersion},
    {"Zelvo Sola", "Primary SMPS bootloader", DeviceProperty::PrimarySmpsBootloaderVersion},
    {"Zelvo Sola", "Secondary SMPS app", DeviceProperty::SecondarySmpsVersion},
    {"Zelvo Sola", "Secondary SMPS bootloader", DeviceProperty::SecondarySmpsVersion},
    {"Zelvo Sola", "DSP Bootloader", DeviceProperty::DspBootloaderVersion},
    {"Zelvo Sola", "DSP Application", DeviceProperty::DspAppVersion},
    {"Zelvo Sola", "DSP Filters", DeviceProperty::DeviceId},
    {"Zelvo Deck", "Main Application", DeviceProperty::AppVersion},
}};

// A component is a number on the way in (a file's kind, a test's table): one outside the
// catalogue is possible and has no entry.
bool isKnown (FirmwareComponent component) noexcept
{
    // With ten rows, codes 0 to 9 are known; code 10 or -1 gives false.
    return codeOf (component) >= 0 && codeOf (component) < (int) catalogue.size();
}

// Does no bounds check of its own, so callers test isKnown first.
const CatalogueEntry& entryOf (FirmwareComponent component) noexcept
{
    return catalogue[(size_t) codeOf (component)];
}
} // namespace

// For an unknown component, model and part are left as the caller set them.
void componentNames (FirmwareComponent component, juce::String& model, juce::String& part)
{
    if (!isKnown (component))
        return;

    model = entryOf (component).model;
    part = entryOf (component).part;
}

// An unknown component falls back to DeviceId, the same property the filters row uses.
DeviceProperty versionPropertyOf (FirmwareComponent component) noexcept
{
    return isKnown (component) ? entryOf (component).versionProperty : DeviceProperty::DeviceId;
}

// Requires a known component, then excludes the two secondary SMPS parts, which share one
// property, and the filters, whose row points at DeviceId.
bool readBackVerifies (FirmwareComponent component) noexcept
{
    return isKnown (component) && component != FirmwareComponent::SecondarySmpsApp &&
           component != FirmwareComponent::SecondarySmpsBootloader && component != FirmwareComponent::DspFilters;
}

// Relies on the six HEX components having consecutive codes from PicApp to
// SecondarySmpsBootloader; any code outside that range is not HEX.
bool isHexComponent (FirmwareComponent component) noexcept
{
    return codeOf (component) >= codeOf (FirmwareComponent::PicApp) &&
           codeOf (component) <= codeOf (FirmwareComponent::SecondarySmpsBootloader);
}

std::optional<int> ldrStartAddressOf (FirmwareComponent component) noexcept
{
    switch (component)
    {
        case FirmwareComponent::DspBootloader:
            return 0x0;
        case FirmwareComponent::DspApp:
        case FirmwareComponent::ControllerApp:
            return 0x10000;
        case FirmwareComponent::DspFilters:
            return 0x20000;
        case FirmwareComponent::PicApp:
        case FirmwareComponent::LmxApp:
        case FirmwareComponent::PrimarySmpsApp:
        case FirmwareComponent::PrimarySmpsBootloader:
        case FirmwareComponent::SecondarySmpsApp:
        case FirmwareComponent::SecondarySmpsBootloader:
            return std::nullopt; // HEX images name a target, not an address
    }

    return std::nullopt; // a number outside the catalogue
}

FirmwareLine firmwareLineOf (FirmwareVersion platform) noexcept
{
    if (platform.major < 1 && platform.minor < 3)
        return FirmwareLine::line1;

    if (platform.major > 0 || (platform.major == 0 && (platform.minor == 10 || platform.minor == 11)))
        return FirmwareLine::line2;

    return FirmwareLine::incompatible;
}

// The property comes from versionPropertyOf, so an unknown component reads DeviceId.
// AfterFailedMajor::readMinor asks for the minor even when the major read failed.
FirmwareVersion readComponentVersion (ChainSession& session, int position, FirmwareComponent component)
{
    // The results are not examined: a half the library does not answer stays 0.
    FirmwareVersion version;
    (void) readVersionPair (session.device(), session.handle, position, versionPropertyOf (component), version,
                            AfterFailedMajor::readMinor);
    return version;
}
} // namespace zelvo

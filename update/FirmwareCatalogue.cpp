#include "update/FirmwareCatalogue.h"

#include <array>

namespace
{
struct CatalogueEntry
{
    const char* model;
    const char* part;
    DeviceProperty versionProperty;
};

// Components 4 and 5 share property 13: the device keeps one version for the secondary SMPS.
constexpr std::array<CatalogueEntry, 10> catalogue{{
    {"Zelvo Sola", "PIC app", AppVersion},
    {"Zelvo LMX", "PIC app", LmxAppVersion},
    {"Zelvo Sola", "Primary SMPS app", PrimarySmpsAppVersion},
    {"Zelvo Sola", "Primary SMPS bootloader", PrimarySmpsBootloaderVersion},
    {"Zelvo Sola", "Secondary SMPS app", SecondarySmpsVersion},
    {"Zelvo Sola", "Secondary SMPS bootloader", SecondarySmpsVersion},
    {"Zelvo Sola", "DSP Bootloader", DspBootloaderVersion},
    {"Zelvo Sola", "DSP Application", DspAppVersion},
    {"Zelvo Sola", "DSP Filters", DeviceId},
    {"Zelvo Deck", "Main Application", AppVersion},
}};

bool isKnown (int component) noexcept
{
    return component >= 0 && component < (int) catalogue.size();
}
} // namespace

void componentNames (int component, juce::String& model, juce::String& part)
{
    if (!isKnown (component))
        return;

    model = catalogue[(size_t) component].model;
    part = catalogue[(size_t) component].part;
}

DeviceProperty versionPropertyOf (int component) noexcept
{
    return isKnown (component) ? catalogue[(size_t) component].versionProperty : DeviceId;
}

bool readBackVerifies (int component) noexcept
{
    return isKnown (component) && component != SecondarySmpsApp && component != SecondarySmpsBootloader &&
           component != DspFilters;
}

bool isHexComponent (int component) noexcept
{
    return component >= PicApp && component <= SecondarySmpsBootloader;
}

std::optional<int> ldrStartAddressOf (int component) noexcept
{
    switch (component)
    {
        case DspBootloader:
            return 0x0;
        case DspApp:
        case ControllerApp:
            return 0x10000;
        case DspFilters:
            return 0x20000;
        default:
            return std::nullopt;
    }
}

FirmwareLine firmwareLineOf (FirmwareVersion platform) noexcept
{
    if (platform.major < 1 && platform.minor < 3)
        return FirmwareLine::line1;

    if (platform.major > 0 || (platform.major == 0 && (platform.minor == 10 || platform.minor == 11)))
        return FirmwareLine::line2;

    return FirmwareLine::incompatible;
}

FirmwareVersion readComponentVersion (ChainSession& session, int position, int component)
{
    const auto property = (int) versionPropertyOf (component);
    FirmwareVersion version;
    session.device().getDeviceProperties (session.handle, position, property, 0, &version.major);
    session.device().getDeviceProperties (session.handle, position, property, 1, &version.minor);
    return version;
}

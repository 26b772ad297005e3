#include "transfer/SmpsImageCheck.h"

namespace zelvo
{
namespace
{
struct SmpsIdentity
{
    FirmwareComponent component;
    char processor;
    char role;
    const char* name;
};

constexpr SmpsIdentity identities[] = {
    {FirmwareComponent::PrimarySmpsApp, 'P', 'A', "Primary SMPS App"},
    {FirmwareComponent::PrimarySmpsBootloader, 'P', 'B', "Primary SMPS Bootloader"},
    {FirmwareComponent::SecondarySmpsApp, 'S', 'A', "Secondary SMPS App"},
    {FirmwareComponent::SecondarySmpsBootloader, 'S', 'B', "Secondary SMPS Bootloader"},
};

constexpr std::uint32_t identityAddress = 0x7ff8;
constexpr std::uint32_t versionAddress = 0x7ffc;
} // namespace

bool checkSmpsImage (HexImage& image, FirmwareComponent component, int device, const HexConsoleSink& print)
{
    for (const auto& identity : identities)
    {
        if (identity.component != component)
            continue;

        if (image.byteAt (identityAddress) != (std::uint8_t) identity.processor ||
            image.byteAt (identityAddress + 1) != (std::uint8_t) identity.role)
            return false;

        const auto major = (int) image.byteAt (versionAddress);
        const auto minor = (int) image.byteAt (versionAddress + 1);

        if (print)
            print ("Device " + std::to_string (device) + " expecting to upload " + identity.name +
                   " version: " + std::to_string (major) + "." + std::to_string (minor));
        return true;
    }

    return false;
}
} // namespace zelvo

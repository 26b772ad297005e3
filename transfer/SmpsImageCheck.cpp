/*
 * Reads the identity and version bytes at fixed addresses of a HEX image and compares them with
 * the component's catalogue entry.
 */
#include "transfer/SmpsImageCheck.h"

#include "device/FirmwareCatalogue.h"

namespace zelvo
{
namespace
{
constexpr std::uint32_t identityAddress = 0x7ff8;
constexpr std::uint32_t versionAddress = 0x7ffc;
} // namespace

bool checkSmpsImage (HexImage& image, FirmwareComponent component, int device, const HexConsoleSink& print)
{
    if (!isSmpsComponent (component))
        return false;

    const auto& identity = factsOf (component).smps;

    // Both bytes must match: 0x7FF8 must equal the processor letter and 0x7FF9 the role letter.
    if (image.byteAt (identityAddress) != (std::uint8_t) identity.processor ||
        image.byteAt (identityAddress + 1) != (std::uint8_t) identity.role)
        return false;

    // The version is the bytes at 0x7FFC and 0x7FFD, shown as major.minor; for example, 2 and 5
    // print as 2.5.
    const auto major = (int) image.byteAt (versionAddress);
    const auto minor = (int) image.byteAt (versionAddress + 1);

    // An empty sink skips the line, and a match still returns true.
    if (print)
        print ("Device " + std::to_string (device) + " expecting to upload " + identity.name +
               " version: " + std::to_string (major) + "." + std::to_string (minor));
    return true;
}
} // namespace zelvo

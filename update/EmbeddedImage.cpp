#include "update/EmbeddedImage.h"

namespace zelvo
{
namespace images = ZelvoFirmwareImages;

// One function per row of resources/firmware/roles.csv, which names it, the component the image
// feeds and the version it brings; the bytes come from the same table through the build.
#define ZELVO_EMBEDDED_IMAGE(array, function, component, major, minor)                                                 \
    const EmbeddedImage& function() noexcept                                                                           \
    {                                                                                                                  \
        static const EmbeddedImage image{                                                                              \
            #function, FirmwareComponent::component, images::array, (size_t) images::array##Size, {major, minor}};     \
        return image;                                                                                                  \
    }
ZELVO_FIRMWARE_ROLES (ZELVO_EMBEDDED_IMAGE)
#undef ZELVO_EMBEDDED_IMAGE

std::array<const EmbeddedImage*, images::roleCount> embeddedImages() noexcept
{
#define ZELVO_ADDRESS_OF_IMAGE(array, function, component, major, minor) &function(),
    return {ZELVO_FIRMWARE_ROLES (ZELVO_ADDRESS_OF_IMAGE)};
#undef ZELVO_ADDRESS_OF_IMAGE
}
} // namespace zelvo

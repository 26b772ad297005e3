#include "update/EmbeddedImage.h"

#include "update/FirmwareCatalogue.h"

#include <ZelvoFirmwareImages.h>

namespace zelvo
{
namespace images = ZelvoFirmwareImages;

const EmbeddedImage& picAppImage() noexcept
{
    static const EmbeddedImage image{
        "picAppImage", FirmwareComponent::PicApp, images::picApp, (size_t) images::picAppSize, {4, 9}};
    return image;
}

const EmbeddedImage& dspBootloaderImage() noexcept
{
    static const EmbeddedImage image{"dspBootloaderImage",
                                     FirmwareComponent::DspBootloader,
                                     images::dspBootloader,
                                     (size_t) images::dspBootloaderSize,
                                     {1, 2}};
    return image;
}

const EmbeddedImage& dspAppImage() noexcept
{
    static const EmbeddedImage image{
        "dspAppImage", FirmwareComponent::DspApp, images::dspApp, (size_t) images::dspAppSize, {5, 2}};
    return image;
}

const EmbeddedImage& lmxAppImage() noexcept
{
    static const EmbeddedImage image{
        "lmxAppImage", FirmwareComponent::LmxApp, images::lmxApp, (size_t) images::lmxAppSize, {1, 0}};
    return image;
}

const EmbeddedImage& controllerImageLine1() noexcept
{
    static const EmbeddedImage image{"controllerImageLine1",
                                     FirmwareComponent::ControllerApp,
                                     images::controllerLine1,
                                     (size_t) images::controllerLine1Size,
                                     {2, 7}};
    return image;
}

const EmbeddedImage& controllerImageLine2() noexcept
{
    static const EmbeddedImage image{"controllerImageLine2",
                                     FirmwareComponent::ControllerApp,
                                     images::controllerLine2,
                                     (size_t) images::controllerLine2Size,
                                     {3, 9}};
    return image;
}

std::array<const EmbeddedImage*, 6> embeddedImages() noexcept
{
    return {&picAppImage(), &dspBootloaderImage(),   &dspAppImage(),
            &lmxAppImage(), &controllerImageLine1(), &controllerImageLine2()};
}
} // namespace zelvo

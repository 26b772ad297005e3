#pragma once

#include "core/EnumCode.h"

namespace zelvo
{
/** Values the library reads from one device. Version properties: sub-index 0 = major, 1 = minor. */
enum class DeviceProperty : int
{
    DeviceId = 0,
    PlatformVersion = 1,
    AppVersion = 2,
    PicBootloaderVersion = 3,
    DspAppVersion = 4,
    DspBootloaderVersion = 5,
    SerialNumber = 6,
    PowerStatus = 7,
    LmxAppVersion = 8,
    Issues = 10,
    PrimarySmpsAppVersion = 11,
    PrimarySmpsBootloaderVersion = 12,
    SecondarySmpsVersion = 13
};

/** Bits 0 to 3 of DeviceId. A device may report a value that is none of these. */
enum class DeviceType : int
{
    Loudspeaker = 3,
    LoudspeakerWithLmx = 4,
    Controller = 5
};

/** Image-validity flags of a loudspeaker's DeviceId: bits of the word, tested with &. */
constexpr int NoValidDspImage = 0x40;
constexpr int NoValidPicImage = 0x80;

constexpr DeviceType deviceTypeOf (int deviceId) noexcept
{
    return static_cast<DeviceType> (deviceId & 0xF);
}

/** True for the two loudspeaker types, the positions the update handles. */
constexpr bool isLoudspeaker (DeviceType type) noexcept
{
    return type == DeviceType::Loudspeaker || type == DeviceType::LoudspeakerWithLmx;
}
} // namespace zelvo

#pragma once

/** Values the library reads from one device. Version properties: sub-index 0 = major, 1 = minor. */
enum DeviceProperty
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

/** Bits 0 to 3 of DeviceId. */
enum DeviceType
{
    Loudspeaker = 3,
    LoudspeakerWithLmx = 4,
    Controller = 5
};

/** Image-validity flags of a loudspeaker's DeviceId. */
enum DeviceIdFlags
{
    NoValidDspImage = 0x40,
    NoValidPicImage = 0x80
};

constexpr int deviceTypeOf (int deviceId) noexcept { return deviceId & 0xF; }

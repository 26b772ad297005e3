/*
 * Formats versions as "v{major}.{minor}", orders them major first, and maps a controller's
 * platform version to its firmware line.
 */
#include "update/FirmwareVersion.h"

namespace zelvo
{
juce::String FirmwareVersion::toText() const
{
    return "v" + juce::String (major) + "." + juce::String (minor);
}

bool isBehind (FirmwareVersion current, FirmwareVersion target) noexcept
{
    return current.major < target.major || (current.major == target.major && current.minor < target.minor);
}

FirmwareLine firmwareLineOf (FirmwareVersion platform) noexcept
{
    if (platform.major < 1 && platform.minor < 3)
        return FirmwareLine::line1;

    if (platform.major > 0 || (platform.major == 0 && (platform.minor == 10 || platform.minor == 11)))
        return FirmwareLine::line2;

    return FirmwareLine::incompatible;
}
} // namespace zelvo

#pragma once

#include <juce_core/juce_core.h>

namespace zelvo
{
/** A firmware version as a device reports it: major and minor, compared major first. */
struct FirmwareVersion
{
    int major = 0;
    int minor = 0;

    bool operator== (const FirmwareVersion& other) const noexcept
    {
        return major == other.major && minor == other.minor;
    }
    bool operator!= (const FirmwareVersion& other) const noexcept { return !operator== (other); }

    /** "v{major}.{minor}". */
    juce::String toText() const;
};

/** True when current is lower than target: a lower major, or the same major and a lower minor. */
bool isBehind (FirmwareVersion current, FirmwareVersion target) noexcept;

/** The controller's firmware line, from its platform version. */
enum class FirmwareLine
{
    line1,
    line2,
    incompatible
};

/** Line 1 below platform 1.0 with a minor below 3; line 2 from 1.0 on, and for 0.10 and 0.11. */
FirmwareLine firmwareLineOf (FirmwareVersion platform) noexcept;
} // namespace zelvo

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
} // namespace zelvo

#pragma once

#include "core/EnumCode.h"

namespace zelvo
{
/** The processors whose firmware the tool can replace. The number is what the console, the
    JSON and the HEX upload calls name. */
enum class FirmwareComponent : int
{
    PicApp = 0,
    LmxApp = 1,
    PrimarySmpsApp = 2,
    PrimarySmpsBootloader = 3,
    SecondarySmpsApp = 4,
    SecondarySmpsBootloader = 5,
    DspBootloader = 6,
    DspApp = 7,
    DspFilters = 8,
    ControllerApp = 9
};

/** The number a HEX upload names on the device side: the component itself. */
constexpr int uploadTargetOf (FirmwareComponent component) noexcept
{
    return codeOf (component);
}
} // namespace zelvo

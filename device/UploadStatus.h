#pragma once

#include "core/EnumCode.h"

#include <juce_core/juce_core.h>

namespace zelvo
{
/** Where an upload worker got to. It moves forward through the stages while the worker runs
    and ends on the stage that failed or on succeeded; the failure line prints its number. */
enum class UploadStatus : juce::uint8
{
    notStarted = 0, ///< nothing was sent yet (a HEX text rejected before any device call)
    starting = 1,   ///< the start call runs, or failed
    started = 2,    ///< the start call succeeded (a HEX SMPS image then failed its identity check)
    partFailed = 3, ///< a part call failed
    ending = 4,     ///< the end call runs
    succeeded = 5,  ///< the end call was acknowledged
    endFailed = 6   ///< the end call failed
};
} // namespace zelvo

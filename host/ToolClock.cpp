/*
 * Picks the clock a front end runs on: the system clock unless ZELVO_VIRTUAL_CLOCK is exactly "1",
 * and the virtual clock only when the device library is also simulated.
 */
#include "host/ToolClock.h"

namespace zelvo
{
ToolClock chooseToolClock (DeviceLibrary& library)
{
    ToolClock chosen;

    if (juce::SystemStats::getEnvironmentVariable ("ZELVO_VIRTUAL_CLOCK", {}) != "1")
    {
        chosen.clock = std::make_unique<SystemClock>();
    }
    else if (library.isSimulated())
    {
        chosen.clock = std::make_unique<VirtualClock> (VirtualClock::Keep::countAndSum,
                                                       [&library] (int ms) { library.virtualClockWait (ms); });
    }
    else
    {
        // The refusal comes with a working system clock, so the caller can still run, only with
        // real waits.
        chosen.clock = std::make_unique<SystemClock>();
        chosen.refusal = "ZELVO_VIRTUAL_CLOCK is for tests on the simulated chain only; refused on a real device "
                         "library, where skipping the waits could interrupt a device while it writes its firmware";
    }

    return chosen;
}
} // namespace zelvo

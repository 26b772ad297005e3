#pragma once

#include "core/Clock.h"
#include "device/DeviceLibrary.h"

#include <memory>

namespace zelvo
{
/** The clock a front end runs the chain on, and why the one asked for was refused. */
struct ToolClock
{
    std::unique_ptr<Clock> clock;
    juce::String refusal; // empty unless ZELVO_VIRTUAL_CLOCK=1 was refused
};

/** The system clock, or with ZELVO_VIRTUAL_CLOCK=1 a virtual one that skips every wait so tests
    run the real front ends in seconds. Only the simulated library gets it: on a real device a
    skipped wait could interrupt it while it writes its firmware, so there the answer is the
    system clock and the refusal to say. The virtual clock tells the simulated library of each
    wait (DeviceLibrary::virtualClockWait), which the library must outlive. */
ToolClock chooseToolClock (DeviceLibrary& library);
} // namespace zelvo

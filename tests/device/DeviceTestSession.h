#pragma once

#include "tests/MockDeviceLibrary.h"
#include "tests/NoPrompts.h"
#include "core/Job.h"
#include "device/ChainSession.h"

namespace zelvo
{
/** A session over a mocked library, a virtual clock and a captured console. */
struct DeviceTestSession
{
    ::testing::NiceMock<MockDeviceLibrary> library;
    VirtualClock clock;
    CapturedConsole console;
    NoPrompts prompts;
    ThreadJobRunner jobs;
    InMemorySettings settings;
    ChainSession session{{library, clock, console, prompts, jobs, settings}};
};
} // namespace zelvo

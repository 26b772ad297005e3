#pragma once

#include "core/Job.h"
#include "device/ChainSession.h"
#include "tests/MockDeviceLibrary.h"
#include "tests/ScriptedPrompts.h"

namespace zelvo
{
/** A session over a mocked library, a virtual clock and a captured console. */
struct DeviceTestSession
{
    ::testing::NiceMock<MockDeviceLibrary> library;
    VirtualClock clock;
    CapturedConsole console;
    ScriptedPrompts prompts = ScriptedPrompts::askingNothing();
    ThreadJobRunner jobs;
    InMemorySettings settings;
    ChainSession session{{library, clock, console, prompts, jobs, settings}};
};
} // namespace zelvo

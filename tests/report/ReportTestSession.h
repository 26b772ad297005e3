#pragma once

#include "device/ChainSession.h"
#include "tests/MockDeviceLibrary.h"
#include "tests/RecordedProgress.h"
#include "tests/ScriptedPrompts.h"

namespace zelvo
{
/** A chain session over test doubles: an empty chain whose library calls all succeed. */
struct ReportTestSession
{
    ReportTestSession()
    {
        ON_CALL (library, getNumDevices)
            .WillByDefault (
                [] (InterfaceHandle, int* count)
                {
                    *count = 0;
                    return 0;
                });
        library.setReport ("LIBRARY REPORT\n", 15);
    }

    ::testing::NiceMock<MockDeviceLibrary> library;
    VirtualClock clock;
    CapturedConsole console;
    ScriptedPrompts prompts;
    RecordingJobRunner jobs;
    InMemorySettings settings;
    ChainSession session{ToolSeams{library, clock, console, prompts, jobs, settings}};
};
} // namespace zelvo

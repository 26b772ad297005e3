#pragma once

#include "tests/MockDeviceLibrary.h"
#include "tests/ScriptedPrompts.h"
#include "device/ChainSession.h"

#include <mutex>
#include <vector>

namespace zelvo
{
/** Runs jobs on a worker thread and keeps every progress value they report. */
class RecordingJobRunner final : public ThreadJobRunner
{
public:
    std::vector<double> progressValues() const
    {
        const std::lock_guard<std::mutex> guard (mutex);
        return values;
    }

private:
    void progressChanged (double value) override
    {
        const std::lock_guard<std::mutex> guard (mutex);
        values.push_back (value);
    }

    mutable std::mutex mutex;
    std::vector<double> values;
};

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

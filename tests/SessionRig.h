#pragma once

#include "core/Clock.h"
#include "core/Console.h"
#include "core/SettingsStore.h"
#include "device/ChainSession.h"
#include "sim/core/SimulatedChain.h"
#include "tests/RecordedProgress.h"
#include "tests/ScriptedPrompts.h"

#include <type_traits>
#include <utility>

namespace zelvo
{
/** The engine tests look at every wait: a virtual clock keeps them all for them. */
template <typename TestClock>
TestClock clockThatKeepsEveryWait()
{
    if constexpr (std::is_same_v<TestClock, VirtualClock>)
        return TestClock (VirtualClock::Keep::everyWait);
    else
        return TestClock();
}

/** The one chain session of the engine tests: the given device library, a virtual clock, a
    captured console, scripted prompts, a job runner that runs each job on a worker thread and
    records its progress, and in-memory settings. The areas' sessions add only what differs:
    the library's setup, the chain it talks to, a clock that notes more. */
template <typename Library, typename TestClock = VirtualClock>
struct SessionRig
{
    template <typename... LibraryArguments>
    explicit SessionRig (LibraryArguments&&... libraryArguments)
        : library (std::forward<LibraryArguments> (libraryArguments)...)
    {
    }

    Library library;
    TestClock clock = clockThatKeepsEveryWait<TestClock>();
    CapturedConsole console;
    ScriptedPrompts prompts;
    RecordingJobRunner jobs;
    InMemorySettings settings;
    ChainSession session{ToolSeams{library, clock, console, prompts, jobs, settings}};
};

/** Holds a simulated chain. Listed as a base before the rig, so that the chain exists before
    the library that talks to it. */
struct SimulatedChainHolder
{
    explicit SimulatedChainHolder (Scenario scenario)
        : chain (std::move (scenario))
    {
    }

    SimulatedChain chain;
};

/** The session rig over an in-process simulated chain. */
template <typename TestClock = VirtualClock>
struct SimulatedRig : SimulatedChainHolder, SessionRig<SimulatedDeviceLibrary, TestClock>
{
    explicit SimulatedRig (Scenario scenario)
        : SimulatedChainHolder (std::move (scenario))
        , SessionRig<SimulatedDeviceLibrary, TestClock> (chain)
    {
    }
};
} // namespace zelvo

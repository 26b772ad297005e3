#include "host/ToolClock.h"

#include "sim/core/SimulatedChain.h"
#include "tests/ScopedEnvironmentVariable.h"

#include <gtest/gtest.h>

namespace zelvo
{
// Both front ends take their clock from here, so this is the one guard between a test's
// virtual clock and a real device.
TEST (ToolClock, IsVirtualOnlyWhenAskedForAndOnlyOnTheSimulatedLibrary)
{
    const struct
    {
        std::optional<juce::String> variable;
        bool simulated, virtualClock, refused;
    } cases[] = {
        {std::nullopt, true, false, false},       {juce::String ("0"), true, false, false},
        {juce::String ("1"), true, true, false},  {std::nullopt, false, false, false},
        {juce::String ("1"), false, false, true},
    };

    SimulatedChain chain (Scenario::builtInDemo());

    for (const auto& c : cases)
    {
        const ScopedEnvironmentVariable variable ("ZELVO_VIRTUAL_CLOCK", c.variable);
        SimulatedDeviceLibrary library (chain, c.simulated);
        const auto where = c.variable.value_or ("unset") + (c.simulated ? " simulated" : " real");

        const auto chosen = chooseToolClock (library);

        ASSERT_NE (chosen.clock, nullptr) << where;
        EXPECT_EQ (dynamic_cast<VirtualClock*> (chosen.clock.get()) != nullptr, c.virtualClock) << where;
        EXPECT_EQ (dynamic_cast<SystemClock*> (chosen.clock.get()) != nullptr, !c.virtualClock) << where;
        EXPECT_EQ (chosen.refusal.startsWith ("ZELVO_VIRTUAL_CLOCK is for tests on the simulated chain only"),
                   c.refused)
            << where;
    }
}

// The simulated chain hears of each virtual wait, so a process test can see it in the call log
// and hold it there.
TEST (ToolClock, TheVirtualClockTellsTheSimulatedChainOfEachWait)
{
    const ScopedEnvironmentVariable variable ("ZELVO_VIRTUAL_CLOCK", juce::String ("1"));
    auto scenario = Scenario::builtInDemo();
    scenario.logClockWaits = true;
    SimulatedChain chain (scenario);
    SimulatedDeviceLibrary library (chain, true);

    const auto chosen = chooseToolClock (library);
    chosen.clock->waitMs (2000);
    chosen.clock->waitMs (0);

    EXPECT_EQ (chosen.clock->nowMs(), 2000u);
    ASSERT_EQ (chain.calls().size(), 2u);
    EXPECT_EQ (chain.calls()[0].toString(), "ClockWait(2000) -> 0");
    EXPECT_EQ (chain.calls()[1].toString(), "ClockWait(0) -> 0");
}
} // namespace zelvo

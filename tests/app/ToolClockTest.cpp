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
        const SimulatedDeviceLibrary library (chain, c.simulated);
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
} // namespace zelvo

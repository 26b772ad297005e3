#pragma once

#include "tests/SessionRig.h"

#include <gtest/gtest.h>

namespace zelvo
{
/** A virtual clock that also notes how many library calls had been made when each wait began. */
class CallStampedClock final : public Clock
{
public:
    void watch (const SimulatedChain& chainToWatch) { chain = &chainToWatch; }

    void waitMs (int milliseconds) override
    {
        const auto names = chain->callNames();
        stamps.push_back ({names.isEmpty() ? juce::String() : names[names.size() - 1], milliseconds});
        now += (juce::uint32) juce::jmax (0, milliseconds);
    }

    juce::uint32 nowMs() override { return now; }

    std::vector<int> waits() const
    {
        std::vector<int> result;
        for (const auto& stamp : stamps)
            result.push_back (stamp.second);
        return result;
    }

    /** For each wait: the last library call made before it, then its length. */
    std::vector<std::pair<juce::String, int>> stamps;

private:
    const SimulatedChain* chain = nullptr;
    juce::uint32 now = 0;
};

/** A session on a simulated chain of a Zelvo Deck and one Zelvo Sola, its port selected; any
    prompt fails the test. */
struct UploadTestSession : SimulatedRig<CallStampedClock>
{
    explicit UploadTestSession (const std::vector<SimFault>& faults = {})
        : SimulatedRig (scenario())
    {
        clock.watch (chain);
        prompts = ScriptedPrompts::askingNothing();

        for (const auto& fault : faults)
            chain.addFault (fault);

        session.handle = chain.getHandle();
        EXPECT_NE (chain.setSerialPortIndex (session.handle, 0), 0);
        chain.clearCalls();
    }

    static Scenario scenario()
    {
        auto parsed = Scenario::fromJson (R"({ "ports": ["COM3"], "chainPort": "COM3", "devices": [
                                                 { "deviceId": 5, "appVersion": "3.8" },
                                                 { "deviceId": 3, "appVersion": "4.8" } ] })");
        EXPECT_EQ (parsed.error, juce::String());
        return parsed.scenario;
    }

    void run (Job& job) { jobs.runJob ("Updating", job); }

    /** Call names with runs of one name folded as "Name x n". */
    juce::StringArray foldedCalls() const
    {
        juce::StringArray folded;
        int run = 0;
        const auto names = chain.callNames();

        for (int i = 0; i < names.size(); ++i)
        {
            ++run;

            if (i + 1 == names.size() || names[i + 1] != names[i])
            {
                folded.add (run == 1 ? names[i] : names[i] + " x " + juce::String (run));
                run = 0;
            }
        }

        return folded;
    }
};
} // namespace zelvo

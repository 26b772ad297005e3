// A full automatic update of a controller and 16 loudspeakers, every component behind, on the
// simulated chain and a virtual clock: how much processor time the tool itself spends next to
// the waits that the update prescribes.
#include "core/Job.h"
#include "device/ChainSession.h"
#include "sim/core/SimulatedChain.h"
#include "update/UpdateRunner.h"

#include <benchmark/benchmark.h>

#include <ctime>

namespace zelvo
{
namespace
{
// Answers every confirmation with yes, so the update runs with no one there. File choice and
// contact details are answered with nothing.
class ConfirmingPrompts final : public Prompts
{
public:
    bool confirm (MessageIcon, const juce::String&, const juce::String&) override { return true; }
    // Each message overwrites the last, so after runUpdate this holds the final message the update
    // showed.
    void showMessage (MessageIcon, const juce::String&, const juce::String& text) override { lastMessage = text; }
    std::optional<juce::String> chooseFile (const juce::String&, const juce::File&, const juce::String&) override
    {
        return std::nullopt;
    }
    std::optional<ContactDetails> askContactDetails() override { return std::nullopt; }

    juce::String lastMessage;
};

// One device with id 5 and sixteen with id 4, all on COM3. Serial numbers run from 3000 to 3015,
// so each entry is distinct.
juce::String sixteenBehind()
{
    juce::StringArray devices{R"({ "deviceId": 5, "platformVersion": "1.0", "appVersion": "3.8" })"};

    for (int i = 0; i < 16; ++i)
        devices.add (R"({ "deviceId": 4, "appVersion": "4.8", "picBootloaderVersion": "1.1", "dspAppVersion": "5.1",)"
                     R"( "dspBootloaderVersion": "1.1", "lmxAppVersion": "0.9", "serialNumber": )" +
                     juce::String (3000 + i) + " }");

    return R"({ "ports": ["COM3"], "chainPort": "COM3", "devices": [ )" + devices.joinIntoString (", ") + " ] }";
}

void fullAutomaticUpdate (benchmark::State& state)
{
    // Parsed once, outside the timed loop; every iteration builds a fresh chain from this same
    // scenario.
    const auto scenario = Scenario::fromJson (sixteenBehind());

    // A scenario that does not parse ends the benchmark before any iteration runs.
    if (scenario.error.isNotEmpty())
    {
        state.SkipWithError (scenario.error.toRawUTF8());
        return;
    }

    // cpuSeconds adds up over all iterations. waitedMs is overwritten each time, so the counter
    // shows the last iteration's virtual waits.
    double cpuSeconds = 0;
    juce::int64 waitedMs = 0;

    for (auto _ : state)
    {
        // Setup is paused so it is not timed. Fresh objects each iteration keep one update's state
        // out of the next.
        state.PauseTiming();
        SimulatedChain chain (scenario.scenario);
        SimulatedDeviceLibrary library (chain);
        VirtualClock clock;
        CapturedConsole console;
        ConfirmingPrompts prompts;
        ThreadJobRunner jobs;
        InMemorySettings settings;
        ChainSession session ({library, clock, console, prompts, jobs, settings});
        session.handle = library.getHandle();
        // Port index 0 is the only port the scenario lists, COM3. detectDevices refills
        // session.numDevices from the library.
        library.setSerialPortIndex (session.handle, 0);
        session.detectDevices = [&] { library.getNumDevices (session.handle, &session.numDevices); };
        state.ResumeTiming();

        // std::clock gives process CPU time, kept apart from the framework's own real-time
        // measurement.
        const auto started = std::clock();
        runUpdate (session, false, 0);
        cpuSeconds += double (std::clock() - started) / CLOCKS_PER_SEC;

        state.PauseTiming();
        waitedMs = clock.totalWaitedMs();

        // Success is judged by the final message's prefix.
        if (!prompts.lastMessage.startsWith ("Update finished !"))
            state.SkipWithError ("the update did not finish");

        state.ResumeTiming();
    }

    // Example: 0.5 s of CPU over 10 iterations gives 50 ms per update; against 20000 ms of virtual
    // waits the share is 100 × 50 / 20000 = 0.25 percent.
    const auto perUpdate = cpuSeconds / (double) state.iterations();
    state.counters["cpu_ms_per_update"] = perUpdate * 1000.0;
    state.counters["virtual_wait_ms"] = (double) waitedMs;
    state.counters["cpu_share_of_waits_percent"] = 100.0 * perUpdate * 1000.0 / (double) waitedMs;
}
} // namespace

// Reported time is wall time, while the CPU counter covers every thread of the process, including
// the job runner's.
BENCHMARK (fullAutomaticUpdate)->Unit (benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();
} // namespace zelvo

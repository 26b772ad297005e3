/*
 * Runs a fault-free two-speaker update in a simulated session and records every library call it
 * makes. It then reruns the update once for each distinct call, each time with a single fault
 * injected at that call, and compares the failure the user sees with the table. distinctCalls
 * reduces the recorded run by keeping only the first and last call of each long run of identical
 * upload part calls. Each kept call carries its name, its occurrence count and the chain position
 * last named. expectedOutcomes lists the failure text for each of these, in the same order, or
 * nullptr when the update should still finish. For each fault that stops the update, the test also
 * checks the explanation under the failure box and that no later call reaches past the faulted
 * position.
 */
#include "SimulatedSession.h"
#include "tests/FailureBox.h"
#include "update/UpdateRunner.h"

#include <gtest/gtest.h>

#include <map>

namespace zelvo
{
namespace
{
// Controller up to date; speaker 1 behind on its PIC application (HEX) and DSP bootloader (LDR);
// speaker 2 with a bass module behind on its DSP application (LDR) and bass module (HEX).
const juce::String twoSpeakerUpdate = scenarioWith (R"([
    { "deviceId": 5, "platformVersion": "1.0", "appVersion": "3.9" },
    { "deviceId": 3, "appVersion": "4.8", "picBootloaderVersion": "1.1", "dspAppVersion": "5.2", "dspBootloaderVersion": "1.1" },
    { "deviceId": 4, "appVersion": "4.9", "picBootloaderVersion": "1.1", "dspAppVersion": "5.1", "dspBootloaderVersion": "1.2",
      "lmxAppVersion": "0.9" } ])");

/** One library call of the fault-free run, by name and by how often that name was called. */
struct CallSite
{
    juce::String name;
    // Counts from 1 over all calls of this name in the fault-free run up to this one, including
    // calls that distinctCalls drops.
    int nth;
    int position; // the chain position the call concerns, -1 when it names none
};

// Only these three calls carry a chain position, and they carry it as their first argument; for
// example, "GetDeviceProperties(1, 13, 0)" gives 1. Every other call gives -1, which leaves the
// current position in distinctCalls unchanged.
int positionOf (const SimCall& call)
{
    const auto named =
        call.name == "GetDeviceProperties" || call.name == "UploadHEXStart" || call.name == "UploadLDRStart";
    return named ? call.args[0] : -1;
}

/** Every call of the run, with the long runs of upload parts reduced to their first and last. */
std::vector<CallSite> distinctCalls (const std::vector<SimCall>& calls)
{
    // The position stays -1 for calls made before any call names one.
    std::vector<CallSite> sites;
    std::map<juce::String, int> counts;
    int current = -1;

    for (size_t i = 0; i < calls.size(); ++i)
    {
        const auto& call = calls[i];
        // The count is taken before any filtering, so the numbering keeps running through dropped
        // calls. That is why the table's first HEX part run shows 1 and 6504 and the next run
        // starts at 6505.
        const auto nth = ++counts[call.name];
        const bool part = call.name.startsWith ("Upload") && call.name.endsWith ("Part");
        // A part call is dropped only when both neighbours have its name. A run's first and last
        // call therefore stay, a run of two keeps both, and a lone part call is kept.
        const bool inside =
            part && i > 0 && i + 1 < calls.size() && calls[i - 1].name == call.name && calls[i + 1].name == call.name;

        // The position is updated before the site is pushed, so a call that names a position is
        // recorded with its own position.
        if (positionOf (call) >= 0)
            current = positionOf (call);

        if (!inside)
            sites.push_back ({call.name, nth, current});
    }

    return sites;
}

struct FaultOutcome
{
    // The library call name, compared with CallSite::name.
    const char* call;
    int nth;
    // An empty string, unlike nullptr, means the update fails but the box carries no failure
    // lines, as the first GetNumDevices row expects.
    const char* failureText; // nullptr: the update finishes
};

// The expected outcome of a fault at each distinct call, in call order. The session's own
// discovery made one GetNumDevices call before the update; nth counts it. A failed read whose
// value decides something ends the update; one inside a boot wait (the controller's
// application, a DSP application, a DSP read back) only means "not up yet"; one of a value
// that is only shown (serial, PIC bootloader) changes nothing.
const std::vector<FaultOutcome> expectedOutcomes = {
    {"GetNumDevices", 2, ""},
    {"RefreshData", 1, "Failed to refresh data\n"},
    {"GetDeviceProperties", 1, "Failed to read DeviceId from Zelvo Deck\n"},
    {"GetDeviceProperties", 2, nullptr},
    {"GetDeviceProperties", 3, nullptr},
    {"GetDeviceProperties", 4, "Failed to read PlatformVersion from Zelvo Deck\n"},
    {"GetDeviceProperties", 5, "Failed to read PlatformVersion from Zelvo Deck\n"},
    {"GetNumDevices", 3, "Failed to power up\n"},
    {"GetPowerStatus", 1, "Failed to power up\n"},
    {"GetDeviceProperties", 6, "Failed to power up\n"},
    {"SetPower", 1, nullptr},
    {"GetPowerStatus", 2, "Failed to power up\n"},
    {"GetDeviceProperties", 7, "Failed to power up\n"},
    {"RefreshData", 2, "Failed to refresh data\n"},
    {"GetDeviceProperties", 8, "Failed to read DeviceId from Speaker 1\n"},
    {"GetDeviceProperties", 9, nullptr},
    {"GetDeviceProperties", 10, nullptr},
    {"GetDeviceProperties", 11, nullptr},
    {"GetDeviceProperties", 12, "Failed to read DspBootloaderVersion from Speaker 1\n"},
    {"GetDeviceProperties", 13, "Failed to read DspBootloaderVersion from Speaker 1\n"},
    {"GetDeviceProperties", 14, "Failed to read AppVersion from Speaker 1\n"},
    {"GetDeviceProperties", 15, "Failed to read AppVersion from Speaker 1\n"},
    {"GetDeviceProperties", 16, nullptr},
    {"GetDeviceProperties", 17, nullptr},
    {"GetNumDevices", 4, "Failed to power up\nFailed to upload Zelvo Sola firmware\n"},
    {"GetPowerStatus", 3, "Failed to power up\nFailed to upload Zelvo Sola firmware\n"},
    {"GetDeviceProperties", 18, "Failed to power up\nFailed to upload Zelvo Sola firmware\n"},
    {"RefreshData", 3, "Failed to refresh data\nFailed to upload Zelvo Sola firmware\n"},
    {"GetDeviceProperties", 19, "Failed to read AppVersion from Speaker 1\nFailed to upload Zelvo Sola firmware\n"},
    {"GetDeviceProperties", 20, "Failed to read AppVersion from Speaker 1\nFailed to upload Zelvo Sola firmware\n"},
    {"UploadHEXStart", 1,
     "Zelvo Sola1 PIC app update failed during upload with code [1]. Aborting.\nFailed to upload Zelvo Sola "
     "firmware\n"},
    {"UploadHEXPart", 1,
     "Zelvo Sola1 PIC app update failed during upload with code [3]. Aborting.\nFailed to upload Zelvo Sola "
     "firmware\n"},
    {"UploadHEXPart", 6504,
     "Zelvo Sola1 PIC app update failed during upload with code [3]. Aborting.\nFailed to upload Zelvo Sola "
     "firmware\n"},
    {"UploadHEXEnd", 1,
     "Zelvo Sola1 PIC app update failed during upload with code [6]. Aborting.\nFailed to upload Zelvo Sola "
     "firmware\n"},
    {"GetNumDevices", 5, "Failed to power up\nFailed to upload Zelvo Sola firmware\n"},
    {"GetPowerStatus", 4, "Failed to power up\nFailed to upload Zelvo Sola firmware\n"},
    {"GetDeviceProperties", 21, "Failed to power up\nFailed to upload Zelvo Sola firmware\n"},
    {"RefreshData", 4, "Failed to refresh data\nFailed to upload Zelvo Sola firmware\n"},
    {"GetDeviceProperties", 22, "Failed to read AppVersion from Speaker 1\nFailed to upload Zelvo Sola firmware\n"},
    {"GetDeviceProperties", 23, "Failed to read AppVersion from Speaker 1\nFailed to upload Zelvo Sola firmware\n"},
    {"GetNumDevices", 6, "Failed to power up\nDSP Bootloader Update not successfully finished\n"},
    {"GetPowerStatus", 5, "Failed to power up\nDSP Bootloader Update not successfully finished\n"},
    {"GetDeviceProperties", 24, "Failed to power up\nDSP Bootloader Update not successfully finished\n"},
    {"RefreshData", 5, "Failed to refresh data\nDSP Bootloader Update not successfully finished\n"},
    {"GetDeviceProperties", 25,
     "Failed to read DspBootloaderVersion from Speaker 1\nDSP Bootloader Update not successfully finished\n"},
    {"GetDeviceProperties", 26,
     "Failed to read DspBootloaderVersion from Speaker 1\nDSP Bootloader Update not successfully finished\n"},
    {"UploadLDRStart", 1, nullptr},
    {"UploadLDRPart", 1,
     "Zelvo Sola1 DSP Bootloader update failed during upload with code [3]. Aborting.\nDSP Bootloader Update not "
     "successfully finished\n"},
    {"UploadLDRPart", 162,
     "Zelvo Sola1 DSP Bootloader update failed during upload with code [3]. Aborting.\nDSP Bootloader Update not "
     "successfully finished\n"},
    {"UploadLDREnd", 1,
     "Zelvo Sola1 DSP Bootloader update failed during upload with code [6]. Aborting.\nDSP Bootloader Update not "
     "successfully finished\n"},
    {"GetNumDevices", 7, "Failed to power up\nDSP Bootloader Update not successfully finished\n"},
    {"GetPowerStatus", 6, "Failed to power up\nDSP Bootloader Update not successfully finished\n"},
    {"GetDeviceProperties", 27, "Failed to power up\nDSP Bootloader Update not successfully finished\n"},
    {"RefreshData", 6, "Failed to refresh data\nDSP Bootloader Update not successfully finished\n"},
    {"GetDeviceProperties", 28, nullptr},
    {"GetDeviceProperties", 29, nullptr},
    {"GetNumDevices", 8, "Failed to power up\n"},
    {"GetPowerStatus", 7, "Failed to power up\n"},
    {"GetDeviceProperties", 30, "Failed to power up\n"},
    {"RefreshData", 7, "Failed to refresh data\n"},
    {"GetDeviceProperties", 31, "Failed to read DeviceId from Speaker 2\n"},
    {"GetDeviceProperties", 32, nullptr},
    {"GetDeviceProperties", 33, nullptr},
    {"GetDeviceProperties", 34, nullptr},
    {"GetDeviceProperties", 35, "Failed to read DspBootloaderVersion from Speaker 2\n"},
    {"GetDeviceProperties", 36, "Failed to read DspBootloaderVersion from Speaker 2\n"},
    {"GetDeviceProperties", 37, "Failed to read AppVersion from Speaker 2\n"},
    {"GetDeviceProperties", 38, "Failed to read AppVersion from Speaker 2\n"},
    {"GetDeviceProperties", 39, nullptr},
    {"GetDeviceProperties", 40, nullptr},
    {"GetDeviceProperties", 41, "Failed to read LmxAppVersion from Speaker 2\n"},
    {"GetDeviceProperties", 42, "Failed to read LmxAppVersion from Speaker 2\n"},
    {"GetNumDevices", 9, "Failed to power up\nDSP Update not successfully finished\n"},
    {"GetPowerStatus", 8, "Failed to power up\nDSP Update not successfully finished\n"},
    {"GetDeviceProperties", 43, "Failed to power up\nDSP Update not successfully finished\n"},
    {"RefreshData", 8, "Failed to refresh data\nDSP Update not successfully finished\n"},
    {"GetDeviceProperties", 44, "Failed to read DspAppVersion from Speaker 2\nDSP Update not successfully finished\n"},
    {"GetDeviceProperties", 45, "Failed to read DspAppVersion from Speaker 2\nDSP Update not successfully finished\n"},
    {"UploadLDRStart", 2, nullptr},
    {"UploadLDRPart", 163,
     "Zelvo Sola2 DSP Application update failed during upload with code [3]. Aborting.\nDSP Update not successfully "
     "finished\n"},
    {"UploadLDRPart", 831,
     "Zelvo Sola2 DSP Application update failed during upload with code [3]. Aborting.\nDSP Update not successfully "
     "finished\n"},
    {"UploadLDREnd", 2,
     "Zelvo Sola2 DSP Application update failed during upload with code [6]. Aborting.\nDSP Update not successfully "
     "finished\n"},
    {"GetNumDevices", 10, "Failed to power up\nDSP Update not successfully finished\n"},
    {"GetPowerStatus", 9, "Failed to power up\nDSP Update not successfully finished\n"},
    {"GetDeviceProperties", 46, "Failed to power up\nDSP Update not successfully finished\n"},
    {"RefreshData", 9, "Failed to refresh data\nDSP Update not successfully finished\n"},
    {"GetDeviceProperties", 47, nullptr},
    {"GetDeviceProperties", 48, nullptr},
    {"GetNumDevices", 11, "Failed to power up\nLMX Update not successfully finished\n"},
    {"GetPowerStatus", 10, "Failed to power up\nLMX Update not successfully finished\n"},
    {"GetDeviceProperties", 49, "Failed to power up\nLMX Update not successfully finished\n"},
    {"RefreshData", 10, "Failed to refresh data\nLMX Update not successfully finished\n"},
    {"GetDeviceProperties", 50, "Failed to read LmxAppVersion from Speaker 2\nLMX Update not successfully finished\n"},
    {"GetDeviceProperties", 51, "Failed to read LmxAppVersion from Speaker 2\nLMX Update not successfully finished\n"},
    {"UploadHEXStart", 2,
     "Zelvo LMX2 PIC app update failed during upload with code [1]. Aborting.\nLMX Update not successfully finished\n"},
    {"UploadHEXPart", 6505,
     "Zelvo LMX2 PIC app update failed during upload with code [3]. Aborting.\nLMX Update not successfully finished\n"},
    {"UploadHEXPart", 7400,
     "Zelvo LMX2 PIC app update failed during upload with code [3]. Aborting.\nLMX Update not successfully finished\n"},
    {"UploadHEXEnd", 2,
     "Zelvo LMX2 PIC app update failed during upload with code [6]. Aborting.\nLMX Update not successfully finished\n"},
    {"GetNumDevices", 12, "Failed to power up\nLMX Update not successfully finished\n"},
    {"GetPowerStatus", 11, "Failed to power up\nLMX Update not successfully finished\n"},
    {"GetDeviceProperties", 52, "Failed to power up\nLMX Update not successfully finished\n"},
    {"RefreshData", 11, "Failed to refresh data\nLMX Update not successfully finished\n"},
    {"GetDeviceProperties", 53, "Failed to read LmxAppVersion from Speaker 2\nLMX Update not successfully finished\n"},
    {"GetDeviceProperties", 54, "Failed to read LmxAppVersion from Speaker 2\nLMX Update not successfully finished\n"},
};
} // namespace

TEST (FaultInjectionTest, EveryDistinctCallOfATwoSpeakerUpdate)
{
    std::vector<SimCall> cleanCalls;
    {
        // The fault-free run must itself end with "Update finished !", otherwise the recorded
        // sequence is not a valid baseline.
        SimulatedSession clean (twoSpeakerUpdate);
        runUpdate (clean.session, false, 0);
        ASSERT_EQ (clean.prompts.messages.back().text.upToFirstOccurrenceOf ("\n", false, false), "Update finished !");
        // The calls are copied out inside a block, so the clean session is gone before any faulty
        // run starts.
        cleanCalls = clean.chain.calls();
    }

    const auto sites = distinctCalls (cleanCalls);
    // Sites and expected rows are matched by index. A change to the update flow that adds or
    // removes a distinct call therefore needs the table edited at the same place.
    ASSERT_EQ (sites.size(), expectedOutcomes.size());

    for (size_t i = 0; i < sites.size(); ++i)
    {
        const auto& site = sites[i];
        // The recorded calls start after the session's discovery GetNumDevices, while the fault
        // counter and the table include it. A site's first GetNumDevices (nth 1) is therefore
        // faulted and expected as call 2.
        const auto nth = site.nth + (site.name == "GetNumDevices" ? 1 : 0);
        SCOPED_TRACE (site.name + " #" + juce::String (nth));

        SimulatedSession sim (twoSpeakerUpdate);
        // The fault text "Injected fault" is what the explanation must later report as the cause.
        sim.chain.addFault ({site.name, nth, 1, "Injected fault"});
        runUpdate (sim.session, false, 0);

        ASSERT_FALSE (sim.prompts.messages.empty());
        const auto [box, explanation] = splitFailureBox (sim.prompts.messages.back().text);
        const bool failed = box.startsWith ("Update FAILED !");
        // Keeps only the text between the "Update FAILED !" heading and the last blank line, which
        // is the part the table spells out; a finished update yields an empty string.
        const auto failureText = failed ? box.fromFirstOccurrenceOf ("Update FAILED !\n\n", false, false)
                                              .upToLastOccurrenceOf ("\n\n", false, false)
                                        : juce::String();

        const auto& expected = expectedOutcomes[i];
        EXPECT_EQ (site.name, expected.call);
        EXPECT_EQ (nth, expected.nth);
        // A nullptr row means the update is expected to finish, so any failure box at such a site
        // fails here.
        EXPECT_EQ (failed, expected.failureText != nullptr);
        EXPECT_EQ (failureText, expected.failureText == nullptr ? "" : expected.failureText);

        // A device that reports another version after its upload does not stop the walk; every
        // other failure does, and nothing after the failing device is visited.
        if (failed && !failureText.contains ("update failed! Expected"))
        {
            // The box names the library's words on the failed call, the devices after the one
            // the walk stopped at, and the next step for a failed upload or a failed call.
            const auto upload = site.name.startsWith ("Upload");
            // Each "----" console line counts as one visited chain position, so the last visited
            // position is positionsVisited - 1.
            int positionsVisited = 0;

            for (const auto& line : sim.console.getLines())
                positionsVisited += line == "----" ? 1 : 0;

            juce::String expectedExplanation = "Cause: Injected fault\n";

            if (positionsVisited > 0)
            {
                // When the walk stopped at the last position, the list is empty and the
                // explanation must say "none".
                const auto notReached = devicesAfter (positionsVisited - 1, 3);
                expectedExplanation << "Not reached: "
                                    << (notReached.isEmpty() ? juce::String ("none") : notReached.joinIntoString (", "))
                                    << "\n";
            }

            // Any Upload* call is treated as an upload failure; every other call is treated as a
            // failed device call.
            expectedExplanation << "What to do: "
                                << nextStepFor (upload ? FailureKind::upload : FailureKind::deviceCall, false, 3)
                                << "\n";
            EXPECT_EQ (explanation, expectedExplanation);

            const auto calls = sim.chain.calls();
            int faultAt = -1;
            int count = 0;

            // Finds the faulted call in this run's log using the unadjusted site.nth, because this
            // log, like the fault-free one, leaves out the discovery call.
            for (size_t c = 0; c < calls.size() && faultAt < 0; ++c)
                if (calls[c].name == site.name && ++count == site.nth)
                    faultAt = (int) c;

            ASSERT_GE (faultAt, 0);

            // Every call from the fault on must name no position past the faulted one. Calls with
            // -1 always pass, and a site with no position is clamped to 0, so then only position 0
            // may still appear.
            for (size_t c = (size_t) faultAt; c < calls.size(); ++c)
                EXPECT_LE (positionOf (calls[c]), juce::jmax (site.position, 0)) << calls[c].toString();
        }
    }
}
} // namespace zelvo

#include "cli/CommandLineRun.h"
#include "sim/core/SimulatedChain.h"
#include "tests/TemporaryHome.h"
#include "update/EmbeddedImage.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace zelvo
{
namespace
{
/** Keeps the console's log lines of hundreds of in-process runs out of the test output. */
class SilentLogger final : public juce::Logger
{
    void logMessage (const juce::String&) override {}
};

juce::String versionText (FirmwareVersion version)
{
    return juce::String (version.major) + "." + juce::String (version.minor);
}

/** The built-in version moved one step behind, left equal, or one step ahead. */
juce::String around (juce::Random& random, FirmwareVersion builtIn)
{
    switch (random.nextInt (3))
    {
        case 0:
            return builtIn.minor > 0 ? versionText ({builtIn.major, builtIn.minor - 1})
                                     : versionText ({juce::jmax (0, builtIn.major - 1), builtIn.minor});
        case 1:
            return versionText (builtIn);
        default:
            return versionText ({builtIn.major, builtIn.minor + 1});
    }
}

juce::String pick (juce::Random& random, const juce::StringArray& choices)
{
    return choices[random.nextInt (choices.size())];
}

/** A chain of a controller (either firmware line, or an incompatible platform, or a device ID
    that forces it) and up to three loudspeakers of any type, validity flags and versions. */
juce::String randomChain (juce::Random& random)
{
    const auto controllerApp = random.nextBool() ? controllerImageLine1().brings : controllerImageLine2().brings;
    juce::StringArray devices;
    devices.add (R"({ "deviceId": )" + pick (random, {"5", "5", "5", "21"}) + R"(, "platformVersion": ")" +
                 pick (random, {"0.1", "0.2", "1.0", "0.10", "0.5"}) + R"(", "appVersion": ")" +
                 around (random, controllerApp) + R"(", "serialNumber": 1001 })");

    for (int speaker = random.nextInt (4); speaker > 0; --speaker)
    {
        const auto type = pick (random, {"3", "3", "4", "4", "2", "0", "5"}).getIntValue();
        const auto flags = random.nextInt (4) * 0x40;
        devices.add (R"({ "deviceId": )" + juce::String (type | flags) + R"(, "appVersion": ")" +
                     around (random, picAppImage().brings) + R"(", "picBootloaderVersion": "1.1", "dspAppVersion": ")" +
                     around (random, dspAppImage().brings) + R"(", "dspBootloaderVersion": ")" +
                     around (random, dspBootloaderImage().brings) + R"(", "lmxAppVersion": ")" +
                     around (random, lmxAppImage().brings) +
                     R"(", "primarySmpsAppVersion": "2.0", "primarySmpsBootloaderVersion": "1.0",
                        "secondarySmpsVersion": "2.0", "serialNumber": 2001, "issues": 0 })");
    }

    return R"({ "ports": ["COM1", "COM3"], "chainPort": "COM3", "speakersPowered": )" +
           juce::String (random.nextBool() ? "true" : "false") + R"(, "devices": [)" + devices.joinIntoString (", ") +
           "] }";
}

/** Runs one zelvo-update command in-process on a fresh simulated chain and virtual clock, and
    returns its --json document. */
juce::var runCommand (const juce::String& scenarioJson, const juce::StringArray& arguments)
{
    const auto parsed = Scenario::fromJson (scenarioJson);
    EXPECT_TRUE (parsed.error.isEmpty()) << parsed.error;

    SimulatedChain chain (parsed.scenario);
    SimulatedDeviceLibrary library (chain, true);
    VirtualClock clock;

    auto* json = std::tmpfile();
    auto* lines = std::tmpfile();
    runOnChain (parseCommandLine (arguments), library, clock, {json, lines});

    std::rewind (json);
    juce::MemoryOutputStream text;
    char buffer[4096];

    for (size_t got; (got = std::fread (buffer, 1, sizeof (buffer), json)) > 0;)
        text.write (buffer, got);

    std::fclose (json);
    std::fclose (lines);
    return juce::JSON::parse (text.toString());
}

/** "position:component" of every component with the given action, in document order. */
juce::StringArray componentsWith (const juce::var& document, const juce::StringArray& actions)
{
    juce::StringArray found;

    if (auto* devices = document["devices"].getArray())
        for (const auto& device : *devices)
            if (auto* components = device["components"].getArray())
                for (const auto& component : *components)
                    if (actions.contains (component["action"].toString()))
                        found.add (device["position"].toString() + ":" + component["component"].toString());

    return found;
}

/** The positions the document says were left as they are, by type this tool does not update. */
juce::StringArray positionsLeftAlone (const juce::var& document)
{
    juce::StringArray found;

    if (auto* devices = document["devices"].getArray())
        for (const auto& device : *devices)
            if ((bool) device["leftAlone"])
                found.add (device["position"].toString());

    return found;
}
} // namespace

// What status promises is exactly what update does, component by component and in order.
TEST (StatusMatchesUpdateTest, StatusPlansExactlyTheUploadsOfTheUpdateOnGeneratedChains)
{
    TemporaryHome home;
    SilentLogger silent;
    juce::Logger::setCurrentLogger (&silent);

    juce::Random random (20240515);
    int chainsWithUploads = 0, chainsWithKeptAndUploaded = 0, chainsWithDevicesLeftAlone = 0;

    for (int chain = 0; chain < 200; ++chain)
    {
        const auto scenario = randomChain (random);
        const auto status = runCommand (scenario, {"status", "--json"});
        const auto planned = componentsWith (status, {"would-update"});
        const auto update = runCommand (scenario, {"update", "--yes", "--json"});
        const auto uploaded = componentsWith (update, {"updated", "failed"});

        EXPECT_EQ (planned, uploaded) << scenario;

        // Both walks reach the same positions, so they name the same ones as left alone.
        EXPECT_EQ (positionsLeftAlone (status), positionsLeftAlone (update)) << scenario;
        chainsWithDevicesLeftAlone += positionsLeftAlone (update).isEmpty() ? 0 : 1;
        chainsWithUploads += uploaded.isEmpty() ? 0 : 1;
        chainsWithKeptAndUploaded += !uploaded.isEmpty() && !componentsWith (update, {"none"}).isEmpty() ? 1 : 0;
    }

    juce::Logger::setCurrentLogger (nullptr);

    // The generated chains must really exercise both: uploads, and components left as they are.
    EXPECT_GT (chainsWithUploads, 50);
    EXPECT_GT (chainsWithKeptAndUploaded, 20);
    EXPECT_GT (chainsWithDevicesLeftAlone, 20);
}
} // namespace zelvo

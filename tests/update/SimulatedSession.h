#pragma once

#include "device/DeviceProperty.h"
#include "tests/SessionRig.h"

#include <gtest/gtest.h>

namespace zelvo
{
/** A session over an in-process simulated chain, selected on its chain port, that counts the
    rediscoveries a sequence asks for. */
class SimulatedSession : public SimulatedRig<>
{
public:
    explicit SimulatedSession (const juce::String& scenarioJson)
        : SimulatedRig (parse (scenarioJson))
    {
        session.handle = library.getHandle();
        library.setSerialPortIndex (session.handle, 1);
        char portName[64] = {};
        library.getSerialPortName (session.handle, 1, portName, (int) sizeof (portName) - 1);
        session.portName = portName;
        library.getNumDevices (session.handle, &session.numDevices);
        session.detectDevices = [this]
        {
            ++detections;
            library.getNumDevices (session.handle, &session.numDevices);
        };
        chain.clearCalls();
    }

    /** The chain's calls as "Name(args) -> result". */
    juce::StringArray callLines() const
    {
        juce::StringArray lines;

        for (const auto& call : chain.calls())
            lines.add (call.toString());

        return lines;
    }

    /** The version the device at the position reports for a property, as "major.minor". */
    juce::String versionAt (int position, DeviceProperty property) const
    {
        const auto device = chain.deviceAt (position);
        const auto found = device.versions.find (codeOf (property));
        return found == device.versions.end()
                   ? "-"
                   : juce::String (found->second.major) + "." + juce::String (found->second.minor);
    }

    int detections = 0;

private:
    static Scenario parse (const juce::String& json)
    {
        auto parsed = Scenario::fromJson (json);
        EXPECT_TRUE (parsed.error.isEmpty()) << parsed.error;
        return parsed.scenario;
    }
};

/** A scenario on COM3 (port index 1) with the given devices and faults, speakers off. */
inline juce::String scenarioWith (const juce::String& devicesJson, const juce::String& faultsJson = "[]",
                                  bool speakersPowered = false)
{
    return R"({ "ports": ["COM1", "COM3"], "chainPort": "COM3", "speakersPowered": )" +
           juce::String (speakersPowered ? "true" : "false") + R"(, "devices": )" + devicesJson + R"(, "faults": )" +
           faultsJson + " }";
}
} // namespace zelvo

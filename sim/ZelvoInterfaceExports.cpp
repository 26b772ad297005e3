// The C functions of our stand-in for the maker's ZelvoInterface library. One simulated chain
// serves the whole process; it is set up on the first call.

#include "device/ZelvoInterfaceApi.h"
#include "sim/OwnLibraryFile.h"
#include "sim/core/SimulatedChain.h"

namespace zelvo
{
namespace
{
// Picks the scenario from three sources in order. First comes a file named by ZELVO_SIM_SCENARIO,
// resolved against the working directory. Next comes demo-chain.json beside this library. Last
// comes the built-in demo with an empty error.
Scenario::Parsed readScenario()
{
    const auto variable = juce::SystemStats::getEnvironmentVariable ("ZELVO_SIM_SCENARIO", {});

    // A named file that is missing or invalid is not skipped: its Parsed, error included, is
    // returned as is and the later sources are not tried.
    if (variable.isNotEmpty())
        return Scenario::fromFile (juce::File::getCurrentWorkingDirectory().getChildFile (variable));

    const auto library = ownLibraryFile();
    const auto demo = library.getSiblingFile ("demo-chain.json");

    // ownLibraryFile returns a default File when the platform lookup fails. The demo beside it is
    // only tried when the library was found.
    if (library != juce::File() && demo.existsAsFile())
        return Scenario::fromFile (demo);

    return {Scenario::builtInDemo(), {}};
}

// Builds the one chain from the chosen scenario and hands any parse error to SimulatedChain along
// with it, rather than stopping here.
SimulatedChain makeChain()
{
    auto parsed = readScenario();

    // Tests name a file here: every call made while another one runs fails and is written to it.
    const auto overlapLog = juce::SystemStats::getEnvironmentVariable ("ZELVO_SIM_OVERLAP_LOG", {});

    // Only a non-empty variable turns the overlap check on. It sets both scenario fields,
    // resolving the name against the working directory.
    if (overlapLog.isNotEmpty())
    {
        parsed.scenario.failOverlappingCalls = true;
        parsed.scenario.overlappingCallLog = juce::File::getCurrentWorkingDirectory().getChildFile (overlapLog);
    }

    // Every chain made here is given CallList::notKept.
    return SimulatedChain (std::move (parsed.scenario), parsed.error, SimulatedChain::CallList::notKept);
}

SimulatedChain& chain()
{
    // A function-local static, built once on the first exported call. The language makes
    // concurrent first calls wait for that single initialisation.
    static SimulatedChain theChain = makeChain();
    return theChain;
}
} // namespace
} // namespace zelvo

extern "C"
{
    // Each export forwards its arguments unchanged to the one chain and returns the chain's
    // result.
    ZELVO_API_EXPORT InterfaceHandle ZelvoAudio_GetHandle()
    {
        return zelvo::chain().getHandle();
    }

    ZELVO_API_EXPORT int ZelvoAudio_DeleteHandle (InterfaceHandle h)
    {
        return zelvo::chain().deleteHandle (h);
    }

    ZELVO_API_EXPORT int ZelvoAudio_Revision()
    {
        return zelvo::chain().revision();
    }

    ZELVO_API_EXPORT int ZelvoAudio_GetError (InterfaceHandle h, char* buffer, int size)
    {
        return zelvo::chain().getError (h, buffer, size);
    }

    ZELVO_API_EXPORT int ZelvoAudio_GetSerialPortPathsTotal (InterfaceHandle h)
    {
        return zelvo::chain().getSerialPortPathsTotal (h);
    }

    ZELVO_API_EXPORT int ZelvoAudio_GetSerialPortName (InterfaceHandle h, int index, char* buffer, int size)
    {
        return zelvo::chain().getSerialPortName (h, index, buffer, size);
    }

    ZELVO_API_EXPORT int ZelvoAudio_SetSerialPortIndex (InterfaceHandle h, int index)
    {
        return zelvo::chain().setSerialPortIndex (h, index);
    }

    ZELVO_API_EXPORT int ZelvoAudio_GetNumDevices (InterfaceHandle h, int* count)
    {
        return zelvo::chain().getNumDevices (h, count);
    }

    // always0 is passed through as given, whatever its value.
    ZELVO_API_EXPORT int ZelvoAudio_RefreshData (InterfaceHandle h, int always0)
    {
        return zelvo::chain().refreshData (h, always0);
    }

    ZELVO_API_EXPORT int ZelvoAudio_GetDeviceProperties (InterfaceHandle h, int device, int property, int subIndex,
                                                         int* value)
    {
        return zelvo::chain().getDeviceProperties (h, device, property, subIndex, value);
    }

    ZELVO_API_EXPORT int ZelvoAudio_GetPowerStatus (InterfaceHandle h)
    {
        return zelvo::chain().getPowerStatus (h);
    }

    ZELVO_API_EXPORT int ZelvoAudio_SetPower (InterfaceHandle h, int device, unsigned char on)
    {
        return zelvo::chain().setPower (h, device, on);
    }

    ZELVO_API_EXPORT int ZelvoAudio_GetReport (InterfaceHandle h, char* buffer, int size, int* length)
    {
        return zelvo::chain().getReport (h, buffer, size, length);
    }

    ZELVO_API_EXPORT int ZelvoAudio_UploadHEXStart (InterfaceHandle h, int device, int component)
    {
        return zelvo::chain().uploadHexStart (h, device, component);
    }

    ZELVO_API_EXPORT int ZelvoAudio_UploadHEXPart (InterfaceHandle h, const unsigned char* bytes, int length,
                                                   int component)
    {
        return zelvo::chain().uploadHexPart (h, bytes, length, component);
    }

    ZELVO_API_EXPORT int ZelvoAudio_UploadHEXEnd (InterfaceHandle h, int component)
    {
        return zelvo::chain().uploadHexEnd (h, component);
    }

    ZELVO_API_EXPORT int ZelvoAudio_UploadLDRStart (InterfaceHandle h, int device, int totalLength, int startAddress)
    {
        return zelvo::chain().uploadLdrStart (h, device, totalLength, startAddress);
    }

    ZELVO_API_EXPORT int ZelvoAudio_UploadLDRPart (InterfaceHandle h, const unsigned char* bytes, int length)
    {
        return zelvo::chain().uploadLdrPart (h, bytes, length);
    }

    ZELVO_API_EXPORT int ZelvoAudio_UploadLDREnd (InterfaceHandle h)
    {
        return zelvo::chain().uploadLdrEnd (h);
    }

#ifndef ZELVO_SIM_UNMARKED
    // Left out when ZELVO_SIM_UNMARKED is defined; the library then has no ZelvoSim_IsSimulated or
    // ZelvoSim_VirtualClockWait export.
    ZELVO_API_EXPORT int ZelvoSim_IsSimulated()
    {
        return 1;
    }

    // Tells the chain of a wait on the caller's virtual clock; a scenario hold on "ClockWait" can
    // stop it until its file appears.
    ZELVO_API_EXPORT void ZelvoSim_VirtualClockWait (int milliseconds)
    {
        zelvo::chain().virtualClockWait (milliseconds);
    }
#endif
}

#include "ui/ChainLook.h"

#include "device/DeviceErrorText.h"
#include "ui/DeviceDiscovery.h"

namespace zelvo
{
namespace
{
/** The library's own words on the last call, or ours where it has none. */
NotConnectedReason reasonFrom (DeviceLibrary& library, InterfaceHandle handle, const char* ourWords,
                               const juce::String& port)
{
    return {deviceErrorText (library, handle), ourWords, port};
}
} // namespace

ChainLook lookAtChain (DeviceLibrary& library, InterfaceHandle handle, const juce::String& port)
{
    ChainLook look{port, 0, {}};

    // The adapter may have come back under another index: the port is found by its name.
    const auto index = DeviceDiscovery::listPorts (library, handle).indexOf (port);

    if (index < 0)
    {
        look.why = {{}, NEEDS_TRANS ("{port} is not among the serial ports"), port};
        return look;
    }

    if (library.setSerialPortIndex (handle, index) == 0)
    {
        look.why = reasonFrom (library, handle, NEEDS_TRANS ("could not open {port}"), port);
        return look;
    }

    int count = 0;

    if (library.getNumDevices (handle, &count) != 0)
    {
        look.why = reasonFrom (library, handle, NEEDS_TRANS ("the device count on {port} failed"), port);
        return look;
    }

    // No reason for a count of 0: the library's last words may be about an earlier call.
    look.count = juce::jmax (0, count);
    return look;
}

ChainCount chainCountOf (const ChainLook& look, bool simulated)
{
    return {look.count, simulated, look.why};
}

juce::String lookConsoleLine (const ChainLook& look)
{
    const auto devices = DeviceDiscovery::devicesOnPortText (look.count, look.port, asEnglish);
    return "Chain looked at: " + (look.why.isEmpty() ? devices : devices + " (" + look.why.text (asEnglish) + ")");
}
} // namespace zelvo

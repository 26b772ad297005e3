#include "ui/ChainLook.h"

#include "device/DeviceErrorText.h"
#include "ui/DeviceDiscovery.h"

namespace zelvo
{
namespace
{
/** The library's own words on the last call, or ours where it has none. */
juce::String reasonFrom (DeviceLibrary& library, InterfaceHandle handle, const juce::String& ourWords)
{
    const auto libraryWords = deviceErrorText (library, handle);
    return libraryWords.isNotEmpty() ? libraryWords : ourWords;
}
} // namespace

ChainLook lookAtChain (DeviceLibrary& library, InterfaceHandle handle, const juce::String& port)
{
    ChainLook look{port, 0, {}};

    // The adapter may have come back under another index: the port is found by its name.
    const auto index = DeviceDiscovery::listPorts (library, handle).indexOf (port);

    if (index < 0)
    {
        look.why = port + " is not among the serial ports";
        return look;
    }

    if (library.setSerialPortIndex (handle, index) == 0)
    {
        look.why = reasonFrom (library, handle, "could not open " + port);
        return look;
    }

    int count = 0;

    if (library.getNumDevices (handle, &count) != 0)
    {
        look.why = reasonFrom (library, handle, "the device count on " + port + " failed");
        return look;
    }

    // No reason for a count of 0: the library's last words may be about an earlier call.
    look.count = juce::jmax (0, count);
    return look;
}

juce::String connectionTextFor (const ChainLook& look, bool simulated)
{
    const auto text = DeviceDiscovery::connectionText (look.count, simulated);
    return look.count == 0 && look.why.isNotEmpty() ? text + ": " + look.why : text;
}

juce::String lookConsoleLine (const ChainLook& look)
{
    const auto devices = DeviceDiscovery::devicesOnPortText (look.count, look.port);
    return "Chain looked at: " + (look.why.isNotEmpty() ? devices + " (" + look.why + ")" : devices);
}
} // namespace zelvo

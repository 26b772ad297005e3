#pragma once

#include "device/DeviceLibrary.h"
#include "ui/DiscoveryView.h"

namespace zelvo
{
/** What one quiet look at the chosen port saw: how many devices answered there and, where the
    look failed, why in the device library's words (or ours where it has none). */
struct ChainLook
{
    juce::String port;
    int count = 0;
    NotConnectedReason why;

    bool operator== (const ChainLook& other) const
    {
        return port == other.port && count == other.count && why == other.why;
    }
    bool operator!= (const ChainLook& other) const { return !operator== (other); }
};

/** Lists the ports, selects the one with the name and counts the devices on it, printing
    nothing: what the window does every few seconds while it is idle. A port no longer listed,
    one that cannot be selected and a failed count are looks with no devices and a reason. */
ChainLook lookAtChain (DeviceLibrary& library, InterfaceHandle handle, const juce::String& port);

/** What the main view's labels say after a look. */
ChainCount chainCountOf (const ChainLook& look, bool simulated);

/** The console line (English) for a look that saw something else than the window showed. */
juce::String lookConsoleLine (const ChainLook& look);
} // namespace zelvo

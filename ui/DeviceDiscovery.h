#pragma once

#include "device/ChainSession.h"
#include "ui/DiscoveryView.h"

namespace zelvo
{
/** Finds the serial port the chain hangs on: the remembered port first, then every other one
    until one reports devices. Also applies a port the user picks. Message thread only. */
class DeviceDiscovery final
{
public:
    DeviceDiscovery (ChainSession& session, DiscoveryView& view);

    /** The full discovery; leaves the count in the session and shows it. Blocks while the
        library probes the ports. Keeps the previous count when no port could be selected. When
        no devices are found, the library's error text, if it has one, follows as a
        "DLL Error" line. */
    void detectDevices();

    /** The port names the library lists, in index order. */
    juce::StringArray listPorts();

    /** The same, for a caller with a library and handle of its own (a look from another thread). */
    static juce::StringArray listPorts (DeviceLibrary& library, InterfaceHandle handle);

    /** Shows the session's device count on the view: the two labels, "Not connected" followed
        by the reason when there are no devices and one is given. */
    void showCount (const NotConnectedReason& whyNotConnected = {});

    /** Selects one port (none for an index below 0) and reads the device count. */
    void probePort (int index, const juce::StringArray& portNames);

    /** The user picked a port in the chooser: remembers it, selects it and counts the devices.
        False when the port could not be selected (the count then stays as it was). */
    bool portPicked();

    // The texts below are the window's, in its language unless another lookup is given.

    /** "{n} speaker(s) detected" for a device count (the controller is not a speaker). */
    static juce::String speakerText (int numDevices, const TextLookup& lookup = inWindowLanguage);

    /** "Connected" or "Not connected"; "Connected (simulated chain)" on our simulated library. */
    static juce::String connectionText (int numDevices, bool simulated = false,
                                        const TextLookup& lookup = inWindowLanguage);

    /** The connection label for a count: connectionText, followed by ": {why}" when no device
        answers and the reason is known. */
    static juce::String connectionText (const ChainCount& count, const TextLookup& lookup = inWindowLanguage);

    /** "3 devices on COM3", "1 device on COM3", or "No devices on COM4" for none. */
    static juce::String devicesOnPortText (int numDevices, const juce::String& port,
                                           const TextLookup& lookup = inWindowLanguage);

    /** The line a full search ends with: where the devices were found, and first that the
        port picked before had none when they were found on another one. ports are the ports
        that were searched. */
    static juce::String searchOutcomeText (int numDevices, const juce::String& foundPort,
                                           const juce::String& pickedPort, const juce::StringArray& ports,
                                           const TextLookup& lookup = inWindowLanguage);

    /** The line a picked port ends with: its devices, or that it could not be opened. */
    static juce::String pickedPortText (bool opened, int numDevices, const juce::String& port,
                                        const TextLookup& lookup = inWindowLanguage);

    /** The settings key of the remembered port. */
    static constexpr const char* portSettingKey = "COM_PORT";

private:
    ChainSession& session;
    DiscoveryView& view;
};
} // namespace zelvo

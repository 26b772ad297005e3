/*
 * Finds which serial port answers with devices and turns device counts into the window's texts.
 * detectDevices lists the library's ports, counts first on the remembered port (or, when it is not
 * listed, on whatever port the library already has selected), then probes every other port until
 * one reports a count, and remembers that port in the settings. portPicked does the same for the
 * single port the user chose. Both leave the count and port name in the shared session and push
 * the count and button state to the view through showCount. The static text builders read only
 * their arguments and the given lookup.
 */
#include "ui/DeviceDiscovery.h"

#include "device/DeviceErrorText.h"
#include "device/Latin1Text.h"
#include "device/SimulatedChainNotice.h"

namespace zelvo
{
namespace
{
constexpr int portNameBufferSize = 1024;
} // namespace

DeviceDiscovery::DeviceDiscovery (ChainSession& sessionToUse, DiscoveryView& viewToUse)
    : session (sessionToUse)
    , view (viewToUse)
{
}

juce::String DeviceDiscovery::speakerText (int numDevices, const TextLookup& lookup)
{
    // The controller counts as a device but not as a speaker. 3 devices give "2 speakers
    // detected", 2 give the singular "1 speaker detected", and 0 or 1 give a count of 0 in the
    // plural form.
    const auto count = numDevices < 2 ? 0 : numDevices - 1;
    return textOf (
        lookup, numDevices == 2 ? NEEDS_TRANS ("{count} speaker detected") : NEEDS_TRANS ("{count} speakers detected"),
        {{"count", juce::String (count)}});
}

juce::String DeviceDiscovery::connectionText (int numDevices, bool simulated, const TextLookup& lookup)
{
    if (numDevices <= 0)
        return lookup (NEEDS_TRANS ("Not connected"));

    return lookup (simulated ? SimulatedChainNotice::connectedText : NEEDS_TRANS ("Connected"));
}

juce::String DeviceDiscovery::connectionText (const ChainCount& count, const TextLookup& lookup)
{
    // A reason is added only when no device answers and a reason was given; otherwise this is the
    // plain label.
    if (count.numDevices > 0 || count.why.isEmpty())
        return connectionText (count.numDevices, count.simulated, lookup);

    return textOf (lookup, NEEDS_TRANS ("Not connected: {why}"), {{"why", count.why.text (lookup)}});
}

juce::StringArray DeviceDiscovery::listPorts()
{
    return listPorts (session.device(), session.handle);
}

juce::StringArray DeviceDiscovery::listPorts (DeviceLibrary& library, InterfaceHandle handle)
{
    const auto total = library.getSerialPortPathsTotal (handle);
    juce::StringArray names;

    // Indices run from 0 to total-1, the same indices setSerialPortIndex takes, so the list's
    // order matches the chooser's and the probe's.
    for (int index = 0; index < total; ++index)
    {
        // One spare zero byte, so a name that fills the whole buffer still ends.
        char buffer[portNameBufferSize + 1] = {};
        library.getSerialPortName (handle, index, buffer, portNameBufferSize);
        names.add (latin1Text (buffer, portNameBufferSize));
    }

    return names;
}

void DeviceDiscovery::detectDevices()
{
    // Without a handle every call below fails and replaces the text that says why there is none.
    if (session.handle == nullptr)
        printDeviceError (session);

    auto& settings = session.seams.settings;
    const auto saved = settings.getSetting (portSettingKey);
    const auto portNames = listPorts();
    const auto total = portNames.size();

    // Stays -1 when the remembered name is not listed or none was saved. When names are
    // duplicated, the last match wins.
    auto savedIndex = -1;

    for (int index = 0; index < portNames.size(); ++index)
        if (portNames[index] == saved)
            savedIndex = index;

    view.setPortNames (portNames);

    if (savedIndex >= 0)
        view.selectPort (savedIndex);

    // With savedIndex -1, probePort selects no port, so the first count is taken on whatever port
    // the library already has selected.
    probePort (savedIndex, portNames);

    // Stops at the first port whose probe leaves a nonzero count. When the first count already
    // found devices, the loop does not run and the setting is not rewritten.
    for (int k = 0; k < total && session.numDevices == 0; ++k)
    {
        if (k == savedIndex)
            continue;

        probePort (k, portNames);

        if (session.numDevices > 0)
        {
            view.selectPort (k);
            // The winning port is stored as the chooser shows it, so the next search tries it
            // first.
            settings.setSetting (portSettingKey, view.selectedPortText());
            session.printToConsole ("Selected COM port: " + portNames[k]);
        }
    }

    // A bad scenario or a port that cannot be opened: the library's own words name the cause,
    // in the console and beside "Not connected".
    NotConnectedReason why;

    if (session.numDevices == 0 && session.handle != nullptr)
        why.libraryWords = printDeviceError (session);

    showCount (why);
    view.setDeviceButtonsEnabled (session.numDevices > 0);
}

void DeviceDiscovery::probePort (int index, const juce::StringArray& portNames)
{
    // juce::StringArray gives an empty string for an out-of-range index, so with index -1 the
    // console lines name no port.
    const auto name = portNames[index];
    session.printToConsole ("Trying Port: " + name);

    // A return of 0 from the library means the port could not be selected. Returning here leaves
    // numDevices and portName as they were.
    if (index >= 0 && session.device().setSerialPortIndex (session.handle, index) == 0)
    {
        session.printToConsole ("Failed to set Comport to " + name);
        return;
    }

    if (index >= 0)
        session.portName = name;

    // Writes the count straight into the session, where the loop in detectDevices and showCount
    // read it.
    session.device().getNumDevices (session.handle, &session.numDevices);

    if (session.numDevices != 0)
        session.printToConsole ("numDevices found on COM port: " + juce::String (session.numDevices));
    else
        session.printToConsole ("No Zelvo Devices found on " + name);
}

bool DeviceDiscovery::portPicked()
{
    const auto text = view.selectedPortText();
    // The choice is remembered before it is tried, so even a port that fails to open is the one
    // tried first next time.
    session.seams.settings.setSetting (portSettingKey, text);

    const auto index = view.selectedPortIndex();

    // With no entry selected, nothing is opened, printed or shown.
    if (index < 0)
        return false;

    const auto opened = session.device().setSerialPortIndex (session.handle, index) != 0;

    if (opened)
    {
        session.portName = text;
        session.device().getNumDevices (session.handle, &session.numDevices);
    }
    else
        session.printToConsole ("Failed to set Comport to index " + text);

    session.printToConsole ("comboBoxChanged, found devices: " + juce::String (session.numDevices));
    // Shown even after a failed open, with the unchanged count and no reason.
    showCount();

    // As after every discovery: the buttons can be used exactly when devices answer.
    view.setDeviceButtonsEnabled (session.numDevices > 0);
    return opened;
}

juce::String DeviceDiscovery::devicesOnPortText (int numDevices, const juce::String& port, const TextLookup& lookup)
{
    if (numDevices <= 0)
        return textOf (lookup, NEEDS_TRANS ("No devices on {port}"), {{"port", port}});

    return textOf (
        lookup, numDevices == 1 ? NEEDS_TRANS ("{count} device on {port}") : NEEDS_TRANS ("{count} devices on {port}"),
        {{"count", juce::String (numDevices)}, {"port", port}});
}

juce::String DeviceDiscovery::searchOutcomeText (int numDevices, const juce::String& foundPort,
                                                 const juce::String& pickedPort, const juce::StringArray& ports,
                                                 const TextLookup& lookup)
{
    if (numDevices > 0)
    {
        // Counted on the port the library had selected, which it does not name.
        if (foundPort.isEmpty())
            return textOf (
                lookup, numDevices == 1 ? NEEDS_TRANS ("{count} device found") : NEEDS_TRANS ("{count} devices found"),
                {{"count", juce::String (numDevices)}});

        // Example: picked "COM4", with 3 devices found on "COM3", gives "No devices on COM4; 3
        // devices on COM3". When no port was picked, or the picked port is the one where devices
        // were found, only the second part appears.
        if (pickedPort.isNotEmpty() && pickedPort != foundPort)
            return devicesOnPortText (0, pickedPort, lookup) + "; " + devicesOnPortText (numDevices, foundPort, lookup);

        return devicesOnPortText (numDevices, foundPort, lookup);
    }

    if (ports.isEmpty())
        return lookup (NEEDS_TRANS ("No serial ports found"));

    if (ports.size() == 1)
        return devicesOnPortText (0, ports[0], lookup);

    // joinIntoString takes ports 0 to size-2, so {COM1, COM2, COM3} reads "No devices on COM1,
    // COM2 or COM3".
    return textOf (
        lookup, NEEDS_TRANS ("No devices on {ports} or {lastPort}"),
        {{"ports", ports.joinIntoString (", ", 0, ports.size() - 1)}, {"lastPort", ports[ports.size() - 1]}});
}

juce::String DeviceDiscovery::pickedPortText (bool opened, int numDevices, const juce::String& port,
                                              const TextLookup& lookup)
{
    return opened ? devicesOnPortText (numDevices, port, lookup)
                  : textOf (lookup, NEEDS_TRANS ("Could not open {port}"), {{"port", port}});
}

void DeviceDiscovery::showCount (const NotConnectedReason& whyNotConnected)
{
    // The simulated flag is asked of the library on each call, so the label follows whichever
    // library the session uses.
    view.showDeviceCount ({session.numDevices, session.device().isSimulated(), whyNotConnected});
}
} // namespace zelvo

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

juce::String DeviceDiscovery::speakerText (int numDevices)
{
    const auto count = numDevices < 2 ? 0 : numDevices - 1;
    return juce::String (count) + (numDevices == 2 ? " speaker detected" : " speakers detected");
}

juce::String DeviceDiscovery::connectionText (int numDevices, bool simulated)
{
    if (numDevices <= 0)
        return "Not connected";

    return simulated ? SimulatedChainNotice::connectedText : "Connected";
}

juce::StringArray DeviceDiscovery::listPorts()
{
    return listPorts (session.device(), session.handle);
}

juce::StringArray DeviceDiscovery::listPorts (DeviceLibrary& library, InterfaceHandle handle)
{
    const auto total = library.getSerialPortPathsTotal (handle);
    juce::StringArray names;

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

    auto savedIndex = -1;

    for (int index = 0; index < portNames.size(); ++index)
        if (portNames[index] == saved)
            savedIndex = index;

    view.setPortNames (portNames);

    if (savedIndex >= 0)
        view.selectPort (savedIndex);

    probePort (savedIndex, portNames);

    for (int k = 0; k < total && session.numDevices == 0; ++k)
    {
        if (k == savedIndex)
            continue;

        probePort (k, portNames);

        if (session.numDevices > 0)
        {
            view.selectPort (k);
            settings.setSetting (portSettingKey, view.selectedPortText());
            session.printToConsole ("Selected COM port: " + portNames[k]);
        }
    }

    // A bad scenario or a port that cannot be opened: the library's own words name the cause,
    // in the console and beside "Not connected".
    juce::String why;

    if (session.numDevices == 0 && session.handle != nullptr)
        why = printDeviceError (session);

    showCount (why);
    view.setDeviceButtonsEnabled (session.numDevices > 0);
}

void DeviceDiscovery::probePort (int index, const juce::StringArray& portNames)
{
    const auto name = portNames[index];
    session.printToConsole ("Trying Port: " + name);

    if (index >= 0 && session.device().setSerialPortIndex (session.handle, index) == 0)
    {
        session.printToConsole ("Failed to set Comport to " + name);
        return;
    }

    if (index >= 0)
        session.portName = name;

    session.device().getNumDevices (session.handle, &session.numDevices);

    if (session.numDevices != 0)
        session.printToConsole ("numDevices found on COM port: " + juce::String (session.numDevices));
    else
        session.printToConsole ("No Zelvo Devices found on " + name);
}

bool DeviceDiscovery::portPicked()
{
    const auto text = view.selectedPortText();
    session.seams.settings.setSetting (portSettingKey, text);

    const auto index = view.selectedPortIndex();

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
    showCount();

    // As after every discovery: the buttons can be used exactly when devices answer.
    view.setDeviceButtonsEnabled (session.numDevices > 0);
    return opened;
}

juce::String DeviceDiscovery::devicesOnPortText (int numDevices, const juce::String& port)
{
    if (numDevices <= 0)
        return "No devices on " + port;

    return juce::String (numDevices) + (numDevices == 1 ? " device on " : " devices on ") + port;
}

juce::String DeviceDiscovery::searchOutcomeText (int numDevices, const juce::String& foundPort,
                                                 const juce::String& pickedPort, const juce::StringArray& ports)
{
    if (numDevices > 0)
    {
        // Counted on the port the library had selected, which it does not name.
        if (foundPort.isEmpty())
            return juce::String (numDevices) + (numDevices == 1 ? " device found" : " devices found");

        if (pickedPort.isNotEmpty() && pickedPort != foundPort)
            return devicesOnPortText (0, pickedPort) + "; " + devicesOnPortText (numDevices, foundPort);

        return devicesOnPortText (numDevices, foundPort);
    }

    if (ports.isEmpty())
        return "No serial ports found";

    if (ports.size() == 1)
        return devicesOnPortText (0, ports[0]);

    return devicesOnPortText (0, ports.joinIntoString (", ", 0, ports.size() - 1) + " or " + ports[ports.size() - 1]);
}

juce::String DeviceDiscovery::pickedPortText (bool opened, int numDevices, const juce::String& port)
{
    return opened ? devicesOnPortText (numDevices, port) : "Could not open " + port;
}

void DeviceDiscovery::showCount (const juce::String& whyNotConnected)
{
    const auto connection = connectionText (session.numDevices, session.device().isSimulated());
    view.showDeviceCount (speakerText (session.numDevices), session.numDevices <= 0 && whyNotConnected.isNotEmpty()
                                                                ? connection + ": " + whyNotConnected
                                                                : connection);
}
} // namespace zelvo

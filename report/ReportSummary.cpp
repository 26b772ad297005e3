#include "report/ReportSummary.h"

#include "device/DeviceProperty.h"

namespace
{
struct VersionReading
{
    int major = 0, minor = 0;

    // The results are not examined: a failed read prints whatever the variables still hold.
    void read (DeviceLibrary& device, InterfaceHandle handle, int position, int property)
    {
        device.getDeviceProperties (handle, position, property, 0, &major);
        device.getDeviceProperties (handle, position, property, 1, &minor);
    }

    juce::String item (const juce::String& label) const
    {
        return label + juce::String (major) + "." + juce::String (minor) + " ";
    }
};
} // namespace

juce::String buildReportSummary (DeviceLibrary& device, InterfaceHandle handle)
{
    juce::String text ("-------------------- Report Summary --------------------\n\n");

    int count = 0;

    if (device.getNumDevices (handle, &count) != 0)
        return text + "Error getting number of devices\n";

    if (count == 0)
        return text + "No devices found\n";

    if (count < 0)
        return text + "\n";

    // One pair per label, kept across devices as the library left them.
    VersionReading pic, dsp, lmx, deck;

    for (int position = 0; position < count; ++position)
    {
        int id = 0;

        if (device.getDeviceProperties (handle, position, DeviceId, 0, &id) != 0)
            return text + "Error getting device ID for device " + juce::String (position) + "\n";

        const auto type = deviceTypeOf (id);

        if (type != Loudspeaker && type != LoudspeakerWithLmx && type != Controller)
        {
            text << "Device " << position << " has an unknown device ID: " << id << "\n";
            continue;
        }

        int issues = 0;

        if (device.getDeviceProperties (handle, position, Issues, 0, &issues) != 0)
            return text + "Error getting issues for device " + juce::String (position) + "\n";

        text << "Device " << position << "\n"
             << "\t Issues: " << issues << "\n"
             << "\t Software versions: ";

        if (type == Controller)
        {
            deck.read (device, handle, position, AppVersion);
            text << deck.item ("ZD: ");
        }
        else
        {
            dsp.read (device, handle, position, DspAppVersion);
            pic.read (device, handle, position, AppVersion);
            text << pic.item ("PIC: ") << dsp.item ("DSP: ");

            if (type == LoudspeakerWithLmx)
            {
                lmx.read (device, handle, position, LmxAppVersion);
                text << lmx.item ("LMX: ");
            }
        }

        text << "\n";
    }

    return text + "\n";
}

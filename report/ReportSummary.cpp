#include "report/ReportSummary.h"

#include "device/DeviceProperty.h"
#include "device/PropertyRead.h"
#include "update/CheckedRead.h"

namespace zelvo
{
namespace
{
// The results are not examined: a failed read prints whatever the version still holds.
void readShown (DeviceLibrary& device, InterfaceHandle handle, int position, DeviceProperty property,
                FirmwareVersion& version)
{
    (void) readVersionPair (device, handle, position, property, version, AfterFailedMajor::readMinor);
}

juce::String itemOf (const juce::String& label, FirmwareVersion version)
{
    return label + juce::String (version.major) + "." + juce::String (version.minor) + " ";
}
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
    FirmwareVersion pic, dsp, lmx, deck;

    for (int position = 0; position < count; ++position)
    {
        int id = 0;

        if (!readProperty (device, handle, position, DeviceProperty::DeviceId, 0, id))
            return text + "Error getting device ID for device " + juce::String (position) + "\n";

        const auto type = deviceTypeOf (id);

        if (!isLoudspeaker (type) && type != DeviceType::Controller)
        {
            text << "Device " << position << " has an unknown device ID: " << id << "\n";
            continue;
        }

        int issues = 0;

        if (!readProperty (device, handle, position, DeviceProperty::Issues, 0, issues))
            return text + "Error getting issues for device " + juce::String (position) + "\n";

        text << "Device " << position << "\n"
             << "\t Issues: " << issues << "\n"
             << "\t Software versions: ";

        if (type == DeviceType::Controller)
        {
            readShown (device, handle, position, DeviceProperty::AppVersion, deck);
            text << itemOf ("ZD: ", deck);
        }
        else
        {
            readShown (device, handle, position, DeviceProperty::DspAppVersion, dsp);
            readShown (device, handle, position, DeviceProperty::AppVersion, pic);
            text << itemOf ("PIC: ", pic) << itemOf ("DSP: ", dsp);

            if (type == DeviceType::LoudspeakerWithLmx)
            {
                readShown (device, handle, position, DeviceProperty::LmxAppVersion, lmx);
                text << itemOf ("LMX: ", lmx);
            }
        }

        text << "\n";
    }

    return text + "\n";
}
} // namespace zelvo

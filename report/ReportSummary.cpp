/*
 * Builds the readable summary of the system report by walking the device chain through the
 * library. It reads the count, then each position's device ID, issues and firmware versions, and
 * appends each value to one text. A failed count, ID or issues read appends an error line and
 * returns at once. A failed version read is ignored and the version is printed as it stands.
 * Loudspeakers and the controller get different version items, and one FirmwareVersion per label
 * is reused across all devices.
 */
#include "report/ReportSummary.h"

#include "device/DeviceProperty.h"
#include "device/FirmwareCatalogue.h"
#include "device/PropertyRead.h"
#include "update/CheckedRead.h"

namespace zelvo
{
namespace
{
// The results are not examined: a failed read prints whatever the version still holds.
void readShown (DeviceLibrary& device, InterfaceHandle handle, int position, FirmwareComponent component,
                FirmwareVersion& version)
{
    (void) readVersionPair (device, handle, position, versionPropertyOf (component), version,
                            AfterFailedMajor::readMinor);
}

// e.g. "PIC: 4.9 ".
juce::String itemOf (FirmwareComponent component, FirmwareVersion version)
{
    // The trailing space separates consecutive items, so a device's version line ends in a space
    // before its newline.
    return juce::String (factsOf (component).reportLabel) + ": " + juce::String (version.major) + "." +
           juce::String (version.minor) + " ";
}
} // namespace

juce::String buildReportSummary (DeviceLibrary& device, InterfaceHandle handle)
{
    juce::String text ("-------------------- Report Summary --------------------\n\n");

    int count = 0;

    // A non-zero return from the library means the count could not be read.
    if (device.getNumDevices (handle, &count) != 0)
        return text + "Error getting number of devices\n";

    if (count == 0)
        return text + "No devices found\n";

    // A negative count adds just the closing newline, with no device lines.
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

        // A device that is neither a loudspeaker nor the controller gets one line naming its ID;
        // the loop then moves to the next position without reading its issues.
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
            readShown (device, handle, position, FirmwareComponent::ControllerApp, deck);
            text << itemOf (FirmwareComponent::ControllerApp, deck);
        }
        else
        {
            // DSP is read before PIC, but the line prints PIC first; the LMX item follows only for
            // LoudspeakerWithLmx.
            readShown (device, handle, position, FirmwareComponent::DspApp, dsp);
            readShown (device, handle, position, FirmwareComponent::PicApp, pic);
            text << itemOf (FirmwareComponent::PicApp, pic) << itemOf (FirmwareComponent::DspApp, dsp);

            if (type == DeviceType::LoudspeakerWithLmx)
            {
                readShown (device, handle, position, FirmwareComponent::LmxApp, lmx);
                text << itemOf (FirmwareComponent::LmxApp, lmx);
            }
        }

        text << "\n";
    }

    // The final newline leaves an empty line after the last device, or after the heading when the
    // loop added nothing.
    return text + "\n";
}
} // namespace zelvo

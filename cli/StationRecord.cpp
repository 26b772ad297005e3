#include "cli/StationRecord.h"

#include "core/RegularFile.h"
#include "device/ComponentNames.h"
#include "device/FirmwareComponent.h"
#include "host/AppendOnlyFile.h"

#include <map>

namespace zelvo
{
namespace
{
/** The devices of the record by position, each position the station saw included. */
juce::Array<juce::var> devicesWithEveryPosition (const juce::var& devices, int devicesSeen,
                                                 const ChainIdentity& serials)
{
    std::map<int, juce::var> byPosition;

    if (const auto* list = devices.getArray())
        for (const auto& device : *list)
            byPosition[(int) device["position"]] = device;

    for (int position = 0; position < devicesSeen; ++position)
        if (byPosition.count (position) == 0)
        {
            auto* unread = new juce::DynamicObject();
            unread->setProperty ("position", position);
            byPosition[position] = unread;
        }

    juce::Array<juce::var> ordered;

    for (auto& [position, device] : byPosition)
    {
        // The update reads the loudspeakers' numbers; the controller's comes from the station's look.
        if (auto* object = device.getDynamicObject(); object != nullptr && !object->hasProperty ("serial"))
            if (const auto serial = serials.serialAt (position))
                object->setProperty ("serial", *serial);

        ordered.add (device);
    }

    return ordered;
}

juce::String componentText (const juce::var& entry)
{
    juce::String model, part;
    componentNames (static_cast<FirmwareComponent> ((int) entry["component"]), model, part);

    const auto before = entry["before"].toString();
    const auto after = entry["after"].isVoid() ? juce::String ("failed") : entry["after"].toString();
    return part + " " + before + " -> " + after;
}

juce::String deviceText (const juce::var& device)
{
    juce::String text (device["position"].toString());

    if (device.hasProperty ("model"))
        text << " " << device["model"].toString();

    text << " serial " << (device.hasProperty ("serial") ? device["serial"].toString() : juce::String ("unknown"));

    juce::StringArray components;

    if (const auto* list = device["components"].getArray())
        for (const auto& entry : *list)
            components.add (componentText (entry));

    return text + " (" + (components.isEmpty() ? juce::String ("not read") : components.joinIntoString (", ")) + ")";
}
} // namespace

juce::var stationRecord (const JsonResult& result, const StationChainEnd& end, const juce::String& port,
                         juce::Time time, int devicesSeen, const ChainIdentity& serials)
{
    auto record = result.toVar ("station", end.outcome, end.exitCode, end.failureText, end.summaryText, end.message);
    auto* object = record.getDynamicObject();
    object->setProperty ("devices", devicesWithEveryPosition (record["devices"], devicesSeen, serials));
    object->setProperty ("time", time.toISO8601 (true));
    object->setProperty ("port", port);
    return record;
}

juce::String stationRecordLine (const juce::var& record)
{
    // The one-line form escapes line breaks inside texts, so the record stays one line.
    return juce::JSON::toString (record, true);
}

juce::String stationResultText (const juce::var& record)
{
    juce::StringArray devices;

    if (const auto* list = record["devices"].getArray())
        for (const auto& device : *list)
            devices.add (deviceText (device));

    return "Chain on " + record["port"].toString() + " " + record["outcome"].toString() + ": " +
           (devices.isEmpty() ? juce::String ("no device read") : devices.joinIntoString ("; "));
}

bool appendToRecord (const juce::File& file, const juce::String& line)
{
    const auto text = line + "\n";
    return AppendOnlyFile::append (file, juce::MemoryBlock (text.toRawUTF8(), text.getNumBytesAsUTF8()));
}

juce::String checkRecordFile (const juce::File& file)
{
    if (file.exists() && !isRegularFile (file))
        return "it is not a regular file";

    if (!file.getParentDirectory().createDirectory())
        return "its folder could not be created";

    if (!file.existsAsFile() && !file.create())
        return "it could not be created";

    if (!file.hasWriteAccess())
        return "it cannot be written";

    return {};
}
} // namespace zelvo

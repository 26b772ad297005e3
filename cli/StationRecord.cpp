/*
 * Turns one chain's update result into the station's record and its texts, and guards the record
 * file. stationRecord starts from the update's JSON form, rebuilds its device list by position
 * with devicesWithEveryPosition, and adds time and port. stationRecordLine and stationResultText
 * then render that same record as one JSON line and as a sentence for a person. appendToRecord
 * writes that line, and checkRecordFile tests the file beforehand without writing to it.
 */
#include "cli/StationRecord.h"

#include "core/RegularFile.h"
#include "device/ComponentNames.h"
#include "device/FirmwareComponent.h"
#include "host/AppendOnlyFile.h"

#include <map>
#include <optional>
#include <utility>

namespace zelvo
{
namespace
{
// Positions past the end read as unknown, so a sighting that read fewer serials, or none because
// serials were not asked for, never answers for them.
std::optional<int> serialRead (const ChainSighting& sighting, int position)
{
    return position < (int) sighting.serials.size() ? sighting.serials[(size_t) position] : std::nullopt;
}

/** The devices of the record by position, each position the station saw before the update
    included, each with the serial number read before the update; the flag says whether another
    number answered at some position later (the update's own read, or the look after it). */
std::pair<juce::Array<juce::var>, bool> devicesWithEveryPosition (const juce::var& devices, const ChainSighting& before,
                                                                  const ChainSighting& after)
{
    // A map keeps the devices sorted by position and lets positions the update did not report be
    // filled in; two entries with the same position leave only the last.
    std::map<int, juce::var> byPosition;

    if (const auto* list = devices.getArray())
        for (const auto& device : *list)
            byPosition[(int) device["position"]] = device;

    // Example: the station saw 3 devices and the update reported positions 0 and 2; position 1 is
    // added with only its position, so the record still names it.
    for (int position = 0; position < before.count; ++position)
        if (byPosition.count (position) == 0)
        {
            auto* unread = new juce::DynamicObject();
            unread->setProperty ("position", position);
            byPosition[position] = unread;
        }

    juce::Array<juce::var> ordered;
    bool changed = false;

    for (auto& [position, device] : byPosition)
    {
        auto* object = device.getDynamicObject();

        // Entries that are not objects are dropped from the list.
        if (object == nullptr)
            continue;

        std::optional<int> duringUpdate;

        // A serial of 0 from the update counts as unread, as it does in ChainSighting.
        if (object->hasProperty ("serial") && (int) object->getProperty ("serial") != 0)
            duringUpdate = (int) object->getProperty ("serial");

        const auto first = serialRead (before, position);
        // The number read before the update wins; the update's own read is used only where the
        // look before it read nothing.
        const auto known = first.has_value() ? first : duringUpdate;
        object->removeProperty ("serial");

        if (known.has_value())
            object->setProperty ("serial", *known);

        // Example: 1001 read before, the update reads 1002, the look after reads 1003: serial
        // stays 1001, serialLater becomes 1002 (the first differing number), and the record is
        // marked changed.
        for (const auto later : {duringUpdate, serialRead (after, position)})
            if (known.has_value() && later.has_value() && *later != *known && !object->hasProperty ("serialLater"))
            {
                object->setProperty ("serialLater", *later);
                changed = true;
            }

        ordered.add (device);
    }

    return {ordered, changed};
}

/** The component's part; with its model when that is not the device's own (the bass module's
    PIC app on a loudspeaker is not the loudspeaker's PIC app). */
juce::String componentText (const juce::var& entry, const juce::String& deviceModel)
{
    juce::String model, part;
    componentNames (static_cast<FirmwareComponent> ((int) entry["component"]), model, part);

    const auto before = entry["before"].toString();
    // A component without an after value is shown as failed, e.g. "3.8 -> failed".
    const auto after = entry["after"].isVoid() ? juce::String ("failed") : entry["after"].toString();
    // The model is left out when the component has none or the device's model starts with it.
    const auto name = model.isEmpty() || deviceModel.startsWith (model) ? part : model + " " + part;
    return name + " " + before + " -> " + after;
}

juce::String deviceText (const juce::var& device)
{
    juce::String text (device["position"].toString());

    if (device.hasProperty ("model"))
        text << " " << device["model"].toString();

    text << " serial " << (device.hasProperty ("serial") ? device["serial"].toString() : juce::String ("unknown"));

    if (device.hasProperty ("serialLater"))
        text << " (later " << device["serialLater"].toString() << ")";

    juce::StringArray components;

    if (const auto* list = device["components"].getArray())
        for (const auto& entry : *list)
            components.add (componentText (entry, device["model"].toString()));

    return text + " (" + (components.isEmpty() ? juce::String ("not read") : components.joinIntoString (", ")) + ")";
}
} // namespace

juce::var stationRecord (const JsonResult& result, const StationChainEnd& end, const juce::String& port,
                         juce::Time time, const ChainSighting& before, const ChainSighting& after)
{
    auto record = result.toVar ("station", end.outcome, end.exitCode, end.failureText, end.summaryText, end.message);
    auto* object = record.getDynamicObject();
    // The update's devices are replaced by the list holding every position seen before it.
    const auto [devices, changed] = devicesWithEveryPosition (record["devices"], before, after);
    object->setProperty ("devices", devices);

    if (changed)
        object->setProperty ("chainChanged", true);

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

    // Only a true boolean adds the warning; a missing key gives the empty string.
    const auto changed = record["chainChanged"].isBool() && (bool) record["chainChanged"]
                             ? juce::String (". The chain changed during its update: a later serial number is "
                                             "another chain's")
                             : juce::String();
    return "Chain on " + record["port"].toString() + " " + record["outcome"].toString() + ": " +
           (devices.isEmpty() ? juce::String ("no device read") : devices.joinIntoString ("; ")) + changed;
}

juce::Result appendToRecord (const juce::File& file, const juce::String& line)
{
    // The line end is added here and the byte count is taken from the UTF-8 form, so multibyte
    // text is written whole.
    const auto text = line + "\n";
    return AppendOnlyFile::appendWholeLine (file, juce::MemoryBlock (text.toRawUTF8(), text.getNumBytesAsUTF8()));
}

juce::String checkRecordFile (const juce::File& file, juce::int64 roomNeeded)
{
    // This check comes first, so no folder is created for a path that exists but is not a regular
    // file.
    if (file.exists() && !isRegularFile (file))
        return "it is not a regular file";

    const auto folder = file.getParentDirectory();

    if (!folder.createDirectory())
        return "its folder could not be created";

    // An existing file must be writable; a new one needs a writable folder to be created in.
    if (file.existsAsFile() ? !file.hasWriteAccess() : !folder.hasWriteAccess())
        return "it cannot be written";

    const auto room = AppendOnlyFile::roomToGrow (file);

    if (room < roomNeeded)
        return "only " + juce::String (room) + " bytes are left for it (at least " + juce::String (roomNeeded) +
               " are needed)";

    return {};
}
} // namespace zelvo

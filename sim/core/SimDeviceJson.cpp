/*
 * Converts simulated devices between the framework's JSON values and SimDevice, and parses
 * "major.minor" version texts. versionKeys is the one table that pairs each version JSON key with
 * its DeviceProperty code. The reader uses it to widen the set of allowed keys and to read version
 * strings, the writer uses it to emit versions in table order, and isVersionProperty answers from
 * it. Reading checks an object's keys, then its integer fields, then its version strings. The
 * first problem stops the read and fills error with a path such as "devices[2].appVersion".
 */
#include "sim/core/SimDeviceJson.h"

#include "device/DeviceProperty.h"
#include "sim/core/JsonFields.h"

namespace zelvo
{
const std::vector<SimDeviceJson::VersionKey>& SimDeviceJson::versionKeys()
{
    // Built once, on first use. The order here is the order in which toVar writes the version
    // keys.
    static const std::vector<VersionKey> keys{
        {"platformVersion", codeOf (DeviceProperty::PlatformVersion)},
        {"appVersion", codeOf (DeviceProperty::AppVersion)},
        {"picBootloaderVersion", codeOf (DeviceProperty::PicBootloaderVersion)},
        {"dspAppVersion", codeOf (DeviceProperty::DspAppVersion)},
        {"dspBootloaderVersion", codeOf (DeviceProperty::DspBootloaderVersion)},
        {"lmxAppVersion", codeOf (DeviceProperty::LmxAppVersion)},
        {"primarySmpsAppVersion", codeOf (DeviceProperty::PrimarySmpsAppVersion)},
        {"primarySmpsBootloaderVersion", codeOf (DeviceProperty::PrimarySmpsBootloaderVersion)},
        {"secondarySmpsVersion", codeOf (DeviceProperty::SecondarySmpsVersion)},
    };
    return keys;
}

// A linear search over the nine entries of versionKeys.
bool SimDeviceJson::isVersionProperty (int property)
{
    for (const auto& key : versionKeys())
        if (key.property == property)
            return true;

    return false;
}

namespace
{
// Accepts an optional leading minus and then one to nine digits, so getIntValue cannot overflow an
// int. "-12" gives -12, while "+3", "", "-" and "1 " give nothing.
std::optional<int> parseVersionNumber (const juce::String& text)
{
    const auto digits = text.startsWithChar ('-') ? text.substring (1) : text;

    if (digits.isEmpty() || digits.length() > 9 || !digits.containsOnly ("0123456789"))
        return std::nullopt;

    // Converts the whole text, so the sign is kept.
    return text.getIntValue();
}
} // namespace

std::optional<SimVersion> SimDeviceJson::parseVersion (const juce::String& text)
{
    // Splits at the first dot, so "1.2.3" leaves a minor of "2.3", which is rejected.
    const auto dot = text.indexOfChar ('.');

    if (dot < 0)
        return std::nullopt;

    const auto major = parseVersionNumber (text.substring (0, dot));
    const auto minor = parseVersionNumber (text.substring (dot + 1));

    if (!major || !minor)
        return std::nullopt;

    return SimVersion{*major, *minor};
}

std::optional<SimDevice> SimDeviceJson::fromVar (const juce::var& json, const juce::String& where, juce::String& error)
{
    // The keys a device object may carry: the four integer fields plus every version key.
    juce::StringArray allowed{"deviceId", "serialNumber", "issues", "powerStatusWhenOff"};

    for (const auto& key : versionKeys())
        allowed.add (key.key);

    if (!JsonFields::checkObject (json, where, allowed, error))
        return std::nullopt;

    SimDevice device;

    // Maps each integer key to its field. A key that is absent leaves the SimDevice default in
    // place.
    const std::pair<const char*, int*> intKeys[] = {{"deviceId", &device.deviceId},
                                                    {"serialNumber", &device.serialNumber},
                                                    {"issues", &device.issues},
                                                    {"powerStatusWhenOff", &device.powerStatusWhenOff}};

    for (const auto& [key, target] : intKeys)
        if (json.hasProperty (key) && !JsonFields::readInt (json[key], where + "." + key, *target, error))
            return std::nullopt;

    for (const auto& key : versionKeys())
    {
        if (!json.hasProperty (key.key))
            continue;

        const auto keyWhere = where + "." + key.key;
        juce::String text;

        if (!JsonFields::readString (json[key.key], keyWhere, text, error))
            return std::nullopt;

        const auto version = parseVersion (text);

        if (!version)
        {
            error = keyWhere + " must be a version \"major.minor\", not \"" + text + "\"";
            return std::nullopt;
        }

        // Keyed by property code. A version key that is absent leaves no entry, and toVar then
        // writes nothing for it.
        device.versions[key.property] = *version;
    }

    return device;
}

std::optional<std::vector<SimDevice>> SimDeviceJson::listFromVar (const juce::var& json, juce::String& error)
{
    // getArray gives null for any value that is not an array, objects included.
    const auto* array = json.getArray();

    if (array == nullptr)
    {
        error = "devices must be a list of objects";
        return std::nullopt;
    }

    std::vector<SimDevice> devices;

    for (int i = 0; i < array->size(); ++i)
    {
        // The path names the position, so an error reads like "devices[2].serialNumber ...". The
        // first failing device ends the whole list.
        auto device = fromVar (array->getReference (i), "devices[" + juce::String (i) + "]", error);

        if (!device)
            return std::nullopt;

        devices.push_back (*device);
    }

    return devices;
}

juce::var SimDeviceJson::toVar (const SimDevice& device)
{
    auto object = std::make_unique<juce::DynamicObject>();
    object->setProperty ("deviceId", device.deviceId);

    for (const auto& key : versionKeys())
    {
        const auto found = device.versions.find (key.property);

        if (found != device.versions.end())
            object->setProperty (key.key,
                                 juce::String (found->second.major) + "." + juce::String (found->second.minor));
    }

    object->setProperty ("serialNumber", device.serialNumber);
    object->setProperty ("issues", device.issues);
    object->setProperty ("powerStatusWhenOff", device.powerStatusWhenOff);
    // The var takes over ownership of the released object and keeps it alive by reference count.
    return juce::var (object.release());
}

juce::var SimDeviceJson::listToVar (const std::vector<SimDevice>& devices)
{
    juce::Array<juce::var> list;

    for (const auto& device : devices)
        list.add (toVar (device));

    return list;
}
} // namespace zelvo

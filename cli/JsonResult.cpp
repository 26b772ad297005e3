/*
 * Builds the --json document as a tree of juce DynamicObjects, one per device position, kept in a
 * map so devices come out in position order. The UpdateObserver callbacks fill in each device's
 * facts and versions and append entries to its "components" array, all under one CriticalSection;
 * componentPlanned does the same for a status check. toVar copies the devices into a fresh root
 * with the command, outcome, exit code and the failure and summary text split into lines, and
 * toJson serialises that.
 */
#include "cli/JsonResult.h"

#include "device/ComponentNames.h"
#include "device/DeviceProperty.h"
#include "device/FirmwareCatalogue.h"

namespace zelvo
{
namespace
{
// Versions are text, not numbers: major 2 and minor 10 give "2.10", which stays distinct from
// "2.1".
juce::var versionVar (FirmwareVersion version)
{
    return juce::String (version.major) + "." + juce::String (version.minor);
}

// A component's version under its key in "versions".
void setVersion (juce::DynamicObject& versions, FirmwareComponent component, FirmwareVersion version)
{
    versions.setProperty (factsOf (component).jsonKey, versionVar (version));
}

// Joins the model and part names that componentNames fills in, for an entry's readable "name".
juce::String componentLabel (FirmwareComponent component)
{
    juce::String model, part;
    componentNames (component, model, part);
    return model + " " + part;
}

// Keeps only lines with something besides whitespace, untrimmed; empty text gives an empty array.
juce::var linesOf (const juce::String& text)
{
    juce::Array<juce::var> lines;

    for (const auto& line : juce::StringArray::fromLines (text))
        if (line.trim().isNotEmpty())
            lines.add (line);

    return lines;
}
} // namespace

// The map's operator[] inserts a null pointer for a new position, which the check turns into an
// object tagged with that position; every caller here already holds lock.
juce::DynamicObject& JsonResult::deviceAt (int position)
{
    auto& device = devices[position];

    if (device == nullptr)
    {
        device = new juce::DynamicObject();
        device->setProperty ("position", position);
    }

    return *device;
}

void JsonResult::controllerRead (const ControllerReadout& readout)
{
    const juce::ScopedLock scope (lock);
    // The controller is recorded at position 0.
    auto& device = deviceAt (0);
    device.setProperty ("model", "Zelvo Deck");
    device.setProperty ("deviceId", readout.deviceId);

    // A fresh versions object replaces any earlier one, so a second read leaves only the latest
    // versions.
    auto* versions = new juce::DynamicObject();
    setVersion (*versions, FirmwareComponent::ControllerApp, readout.app);
    // The platform version has no FirmwareComponent, so its key is written by hand.
    versions->setProperty ("platform", versionVar (readout.platform));
    device.setProperty ("versions", versions);
}

void JsonResult::loudspeakerRead (int position, const LoudspeakerReadout& readout)
{
    const juce::ScopedLock scope (lock);
    auto& device = deviceAt (position);
    // The model text and the LMX version both follow the device type derived from the device ID.
    const bool hasLmx = deviceTypeOf (readout.deviceId) == DeviceType::LoudspeakerWithLmx;
    device.setProperty ("model", hasLmx ? "Zelvo Sola with Zelvo LMX" : "Zelvo Sola");
    device.setProperty ("deviceId", readout.deviceId);
    device.setProperty ("serial", readout.serial);

    auto* versions = new juce::DynamicObject();
    setVersion (*versions, FirmwareComponent::PicApp, readout.picApp);
    versions->setProperty ("picBootloader", versionVar (readout.picBoot));
    setVersion (*versions, FirmwareComponent::DspApp, readout.dspApp);
    setVersion (*versions, FirmwareComponent::DspBootloader, readout.dspBoot);

    if (hasLmx)
        setVersion (*versions, FirmwareComponent::LmxApp, readout.lmxApp);

    device.setProperty ("versions", versions);
}

void JsonResult::addComponent (int position, FirmwareComponent component, const juce::String& action,
                               const juce::var& before, const juce::var& after, FirmwareVersion target,
                               const juce::var& verdict, const juce::String& reason)
{
    const juce::ScopedLock scope (lock);
    auto* entry = new juce::DynamicObject();
    entry->setProperty ("component", codeOf (component));
    entry->setProperty ("name", componentLabel (component));
    entry->setProperty ("action", action);
    entry->setProperty ("before", before);
    entry->setProperty ("after", after);
    entry->setProperty ("target", versionVar (target));
    entry->setProperty ("verdict", verdict);

    if (reason.isNotEmpty())
        entry->setProperty ("reason", reason);

    auto& device = deviceAt (position);
    // A device's first entry finds no array and starts one; the array is set back afterwards so
    // the new entry is stored either way.
    auto components = device.getProperty ("components");

    if (!components.isArray())
        components = juce::Array<juce::var>();

    components.append (entry);
    device.setProperty ("components", components);
}

void JsonResult::componentKept (int position, FirmwareComponent component, FirmwareVersion current,
                                FirmwareVersion target)
{
    // Nothing is written, so before and after are both the current version; a kept version that
    // differs from the target is labelled "newer".
    addComponent (position, component, "none", versionVar (current), versionVar (current), target,
                  current == target ? "up-to-date" : "newer");
}

void JsonResult::componentUpdated (int position, FirmwareComponent component, FirmwareVersion before,
                                   FirmwareVersion after, FirmwareVersion target)
{
    // Components whose read-back cannot show which image arrived are not judged either way.
    addComponent (position, component, "updated", versionVar (before), versionVar (after), target,
                  !readBackVerifies (component) ? "unverified"
                  : after == target             ? "verified"
                                                : "mismatch");
}

void JsonResult::componentFailed (int position, FirmwareComponent component, FirmwareVersion before,
                                  FirmwareVersion target)
{
    // A failed component has no read-back, so "after" is a void var, written as null in the JSON.
    addComponent (position, component, "failed", versionVar (before), {}, target, "failed");
}

void JsonResult::deviceLeftAlone (int position, int deviceId)
{
    const juce::ScopedLock scope (lock);
    // Only the ID and its derived type are written; a left-alone device gets no model, versions or
    // components here.
    auto& device = deviceAt (position);
    device.setProperty ("deviceId", deviceId);
    device.setProperty ("deviceType", codeOf (deviceTypeOf (deviceId)));
    device.setProperty ("leftAlone", true);
}

void JsonResult::componentPlanned (int position, const ComponentDecision& decision)
{
    // A planned update has no verdict yet (a void var); a kept one gets the same verdict
    // componentKept gives, and the reason appears only when it is not empty.
    addComponent (position, decision.component, decision.update ? "would-update" : "none",
                  versionVar (decision.current), {}, decision.target,
                  decision.update ? juce::var()
                                  : juce::var (decision.current == decision.target ? "up-to-date" : "newer"),
                  decision.reason);
}

juce::String JsonResult::toJson (const juce::String& command, const juce::String& outcome, int exitCode,
                                 const juce::String& failureText, const juce::String& summaryText,
                                 const juce::String& message) const
{
    return juce::JSON::toString (toVar (command, outcome, exitCode, failureText, summaryText, message));
}

juce::var JsonResult::toVar (const juce::String& command, const juce::String& outcome, int exitCode,
                             const juce::String& failureText, const juce::String& summaryText,
                             const juce::String& message) const
{
    const juce::ScopedLock scope (lock);
    auto* root = new juce::DynamicObject();
    // The var holds the root by reference count from here, so returning document keeps the whole
    // tree alive.
    juce::var document (root);
    root->setProperty ("command", command);
    root->setProperty ("outcome", outcome);
    root->setProperty ("exitCode", exitCode);

    // The key is absent rather than false when the library is not simulated.
    if (simulated)
        root->setProperty ("simulated", true);

    juce::Array<juce::var> deviceList;

    // Copies: the run may still add to its devices after the document was taken.
    for (const auto& [position, device] : devices)
        deviceList.add (juce::var (device->clone().get()));

    root->setProperty ("devices", deviceList);
    root->setProperty ("failureLines", linesOf (failureText));
    root->setProperty ("summaryLines", linesOf (summaryText));
    root->setProperty ("message", message);
    return document;
}
} // namespace zelvo

/*
 * Builds the Devices view's rows from one chain status check. readChain walks the per-component
 * decisions in chain order and inserts a device row, with its serial number and device word,
 * before each position's processors. It also keeps the failure lines when the check stopped early.
 * The model holds the last reading, which show replaces whole (from read or from a job's
 * handed-over reading) and clear empties.
 */
#include "ui/DevicesModel.h"

#include "core/TextTemplate.h"
#include "device/ComponentNames.h"
#include "device/DeviceProperty.h"
#include "device/PropertyRead.h"
#include "update/ChainStatus.h"

namespace zelvo
{
namespace
{
DeviceRow deviceRow (ChainSession& session, int position, const juce::String& model)
{
    int serial = 0, word = 0;
    auto& library = session.device();

    DeviceRow row;
    row.isDevice = true;
    row.position = position;
    row.name = model;

    // A property that cannot be read leaves its cell empty rather than showing 0.
    if (readProperty (library, session.handle, position, DeviceProperty::SerialNumber, 0, serial))
        row.serial = juce::String (serial);

    if (readProperty (library, session.handle, position, DeviceProperty::DeviceId, 0, word))
        row.deviceWord = "0x" + juce::String::toHexString (word).paddedLeft ('0', 2).toUpperCase();

    return row;
}
} // namespace

DevicesModel::DevicesModel (ChainSession& sessionToUse)
    : session (sessionToUse)
{
}

juce::String DevicesModel::decisionText (int position, const ComponentDecision& decision)
{
    // With no update, equal versions read as current, and any other difference is reported as the
    // device being newer.
    if (!decision.update)
        return decision.current == decision.target ? TRANS ("up to date") : TRANS ("newer than built-in");

    // When the current version is behind the target, the update is an ordinary one; every other
    // update is a forced one.
    if (isBehind (decision.current, decision.target))
        return fillTemplate (TRANS ("will be updated to {version}"), {{"version", decision.target.toText()}});

    // Loudspeakers are forced by their image-validity flags; the controller by its device ID.
    if (position != 0)
        return TRANS ("forced: no valid image");

    return fillTemplate (
        TRANS ("forced: device ID {id} is not {controller}"),
        {{"id", juce::String (decision.deviceId)}, {"controller", juce::String (codeOf (DeviceType::Controller))}});
}

juce::String DevicesModel::problem() const
{
    // The failure lines may span several lines, so they are trimmed and joined with spaces to fit
    // one label.
    return linesText (shown.problemLines, session.textLookup).trim().replace ("\n", " ");
}

void DevicesModel::clear()
{
    shown = {};
}

void DevicesModel::show (DevicesReading reading)
{
    shown = std::move (reading);
}

void DevicesModel::read()
{
    show (readChain (session));
}

DevicesReading DevicesModel::readChain (ChainSession& readingSession)
{
    DevicesReading reading;
    UpdateResult result;
    const auto status = checkChainStatus (readingSession, result);

    // The readout and decisions come in chain order; a device line goes before each position's first.
    int lastPosition = -1;
    juce::String deviceModel;

    for (const auto& [position, decision] : status.decisions)
    {
        juce::String model, part;
        componentNames (decision.component, model, part);

        // The device's model comes from its main processor's component: the controller app at
        // position 0 and the PIC app at every other position.
        if (position != lastPosition)
        {
            juce::String ignored;
            componentNames (position == 0 ? FirmwareComponent::ControllerApp : FirmwareComponent::PicApp, deviceModel,
                            ignored);
            reading.rows.push_back (deviceRow (readingSession, position, deviceModel));
            lastPosition = position;
        }

        // The bass module's processor keeps its own model name: "LMX PIC app".
        DeviceRow row;
        row.position = position;
        // A processor of the device's own model shows only its part. One of another model keeps
        // that model's last word, so a model "X Y" with part "PIC app" shows "Y PIC app".
        row.name = model == deviceModel ? part : model.fromLastOccurrenceOf (" ", false, false) + " " + part;
        row.version = decision.current.toText();
        row.builtIn = decision.target.toText();
        row.decision = decisionText (position, decision);
        reading.rows.push_back (row);
    }

    // Rows read before the failure are kept alongside the reason.
    if (status.failed)
        reading.problemLines = result.failureLines;

    return reading;
}
} // namespace zelvo

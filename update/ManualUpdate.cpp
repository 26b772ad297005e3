#include "update/ManualUpdate.h"

#include "core/RegularFile.h"
#include "device/ComponentNames.h"
#include "device/DeviceProperty.h"
#include "device/FirmwareCatalogue.h"
#include "device/PropertyRead.h"
#include "device/RunningExecutableFile.h"
#include "update/CheckedRead.h"
#include "update/ComponentUpdate.h"
#include "update/FirmwareFileName.h"

#include <limits>

namespace zelvo
{
namespace
{
// What the manual update does with a file of this kind; a controller's files go by its firmware
// line (nothing for a loudspeaker).
bool takes (const ManualFile& kind, std::optional<FirmwareLine> line)
{
    switch (kind.use)
    {
        case ManualFileUse::upload:
            return true;
        case ManualFileUse::uploadOnLine1:
            return line == FirmwareLine::line1;
        case ManualFileUse::uploadOnLine2:
            return line == FirmwareLine::line2;
        case ManualFileUse::offerOnly:
            return false;
    }

    return false;
}

// The component the file's extension names among the controller's components or among the
// loudspeaker's; nothing when none takes it.
const ComponentFacts* componentForFile (const juce::File& file, bool controller, std::optional<FirmwareLine> line)
{
    for (const auto& facts : firmwareCatalogue())
    {
        if (facts.onController != controller)
            continue;

        for (const auto& kind : facts.manualFiles)
            if (kind.extension != nullptr && hasExtension (file, kind.extension) && takes (kind, line))
                return &facts;
    }

    return nullptr;
}

// Every extension of the catalogue, in its order.
juce::String dialogPatterns()
{
    juce::StringArray patterns;

    for (const auto& facts : firmwareCatalogue())
        for (const auto& kind : facts.manualFiles)
            if (kind.extension != nullptr)
                patterns.add ("*" + juce::String (kind.extension));

    return patterns.joinIntoString (";");
}

bool readWholeFile (const juce::File& file, juce::MemoryBlock& block)
{
    return file.loadFileAsData (block);
}

juce::File fileAt (const juce::String& path)
{
    return juce::File::isAbsolutePath (path) ? juce::File (path)
                                             : juce::File::getCurrentWorkingDirectory().getChildFile (path);
}

UpdateOutcome refusedFile (UpdateResult& result, const UpdateLine& line)
{
    result.failureLines.push_back (line);
    result.failure.kind = FailureKind::fileChoice;
    return UpdateOutcome::failed;
}

/** What the device word at a chain position says: the controller at 0, a loudspeaker's type
    elsewhere; nothing when the word is not answered. */
std::optional<DeviceType> typeAt (ChainSession& session, int position)
{
    if (position == 0)
        return DeviceType::Controller;

    int deviceId = 0;

    if (!readProperty (session.device(), session.handle, position, DeviceProperty::DeviceId, 0, deviceId))
        return std::nullopt;

    return deviceTypeOf (deviceId);
}

/** The model at a chain position, by its device word. */
DeviceModel modelAt (ChainSession& session, int position)
{
    if (position == 0)
        return {DeviceModel::Kind::controller};

    int deviceId = 0;

    if (!readProperty (session.device(), session.handle, position, DeviceProperty::DeviceId, 0, deviceId))
        return {DeviceModel::Kind::notAnswered};

    switch (deviceTypeOf (deviceId))
    {
        case DeviceType::Loudspeaker:
            return {DeviceModel::Kind::loudspeaker};
        case DeviceType::LoudspeakerWithLmx:
            return {DeviceModel::Kind::loudspeakerWithModule};
        case DeviceType::Controller:
            return {DeviceModel::Kind::controller};
    }

    return {DeviceModel::Kind::unknown, deviceId & 0xF};
}

/** The serial number at a chain position; nothing when not answered. */
std::optional<int> serialAt (ChainSession& session, int position)
{
    int serial = 0;

    if (!readProperty (session.device(), session.handle, position, DeviceProperty::SerialNumber, 0, serial))
        return std::nullopt;

    return serial;
}

/** False only for a processor the device word says the device lacks: the bass module's on a
    loudspeaker without one. */
bool deviceHas (std::optional<DeviceType> type, FirmwareComponent component)
{
    return component != FirmwareComponent::LmxApp || !type.has_value() || *type != DeviceType::Loudspeaker;
}

/** The version a component runs now, as the confirmation shows it. */
struct CurrentVersion
{
    /** As read; nothing for a component whose version property is the device word. */
    std::optional<FirmwareVersion> read;

    /** The processor's own version, where the read names this very processor (not a version
        shared by two processors, nor the device word). */
    std::optional<FirmwareVersion> own;
};

/** "{model} {part} now: v4.8", through the lookup. */
juce::String nowLine (const TextLookup& lookup, const juce::String& model, const juce::String& part,
                      const CurrentVersion& current)
{
    if (!current.read.has_value())
        return textOf (lookup, NEEDS_TRANS ("{model} {part} now: no version of its own"),
                       {{"model", model}, {"part", part}});

    return textOf (lookup, NEEDS_TRANS ("{model} {part} now: {version}"),
                   {{"model", model}, {"part", part}, {"version", current.read->toText()}});
}

/** The question before the upload, through the session's lookup: one template per line. */
juce::String uploadQuestion (ChainSession& session, const ChainDevice& device, const juce::String& nowText,
                             const juce::File& file, FirmwareVersion target, const juce::StringArray& warnings)
{
    auto text = session.shownText (NEEDS_TRANS ("Upload this file by hand?")) + "\n\n" +
                device.describe (session.textLookup) + "\n" + nowText + "\n" +
                session.shownText (NEEDS_TRANS ("File: {file}, version {version}"),
                                   {{"file", file.getFileName()}, {"version", target.toText()}});

    if (!warnings.isEmpty())
        text << "\n\n" << warnings.joinIntoString ("\n");

    return text + "\n\n" + session.shownText (NEEDS_TRANS ("Cancel leaves the device as it is."));
}

/** The version the component runs now; nothing when the read that the user decides on fails
    (recorded as a failed read). Read as the update step reads it. */
std::optional<CurrentVersion> currentVersionOf (ChainSession& session, int position, FirmwareComponent component,
                                                UpdateResult& result)
{
    if (versionPropertyOf (component) == DeviceProperty::DeviceId)
        return CurrentVersion{std::nullopt, std::nullopt};

    if (!readBackVerifies (component))
        return CurrentVersion{readComponentVersion (session, position, component), std::nullopt};

    const auto version = readCheckedComponentVersion (session, position, component, result);

    if (!version.has_value())
        return std::nullopt;

    return CurrentVersion{*version, *version};
}

enum class UploadAnswer
{
    upload,
    cancelled,
    failed
};

/** Names the target of the upload (position, model and serial number of the device there, the
    version its component runs now) and the file (name and version), warns where the file looks
    wrong for it, and asks before anything is sent. Loudspeakers are switched on and refreshed
    first, so that they answer. */
UploadAnswer askBeforeUpload (ChainSession& session, int position, FirmwareComponent component, const juce::File& file,
                              FirmwareVersion target, UpdateResult& result)
{
    if (position > 0)
    {
        if (!powerUpForUpdate (session, position, result))
            return UploadAnswer::failed;

        if (!refreshOrSay (session, result, RefreshFailureLine::alsoOnConsole))
            return UploadAnswer::failed;
    }

    ChainDevice device{position, modelAt (session, position), serialAt (session, position), std::nullopt};

    juce::String componentModel, part;
    componentNames (component, componentModel, part);
    const auto current = currentVersionOf (session, position, component, result);

    if (!current.has_value())
        return UploadAnswer::failed;

    const auto now = current->read.has_value() ? current->read->toText() : juce::String ("no version of its own");
    const auto model = device.model.kind == DeviceModel::Kind::notAnswered ? juce::String ("model unknown")
                                                                           : modelText (device.model, asEnglish);
    session.printToConsole ("Asking to upload " + file.getFileName() + " (" + target.toText() + ") to position " +
                            juce::String (position) + ", " + model + ", serial " +
                            (device.serial.has_value() ? juce::String (*device.serial) : juce::String ("unknown")) +
                            ", " + part + " now " + now);

    // The device word is read again here, after the version, as the library has always been asked.
    device.type = typeAt (session, position);

    for (const auto& warning : uploadWarnings (device.type, component, current->own, target))
        session.printToConsole (warning);

    const auto warnings = uploadWarnings (device.type, component, current->own, target, session.textLookup);
    const auto question = uploadQuestion (session, device, nowLine (session.textLookup, componentModel, part, *current),
                                          file, target, warnings);

    if (session.seams.prompts.confirmUpload (session.shownText (NEEDS_TRANS ("Zelvo Update Tool")), question,
                                             !warnings.isEmpty()))
        return UploadAnswer::upload;

    session.printToConsole ("Manual upload cancelled");
    return UploadAnswer::cancelled;
}

/** The upload once it was confirmed; a quiet end when the user cancelled. */
UpdateOutcome confirmAndUpload (ChainSession& session, int position, const juce::File& file, juce::MemoryBlock& block,
                                FirmwareVersion target, const ComponentFacts& facts, UpdateResult& result)
{
    switch (askBeforeUpload (session, position, facts.component, file, target, result))
    {
        case UploadAnswer::cancelled:
            return UpdateOutcome::quietEnd;
        case UploadAnswer::failed:
            result.failureLines.push_back (UpdateLine::componentFailed (facts.manualFailureLine));
            return UpdateOutcome::failed;
        case UploadAnswer::upload:
            break;
    }

    if (!updateComponent (session, position, block, target, facts.component, result))
    {
        if (!result.interrupted)
            result.failureLines.push_back (UpdateLine::componentFailed (facts.manualFailureLine));

        return UpdateOutcome::failed;
    }

    return UpdateOutcome::finished;
}

UpdateOutcome updateController (ChainSession& session, const juce::File& file, juce::MemoryBlock& block,
                                FirmwareVersion target, UpdateResult& result)
{
    if (!refreshOrSay (session, result, RefreshFailureLine::failureLinesOnly))
        return UpdateOutcome::failed;

    // The platform picks the firmware line: a failed read must not pass for line 1.
    const auto platform = readCheckedVersion (session, 0, DeviceProperty::PlatformVersion, result);

    if (!platform.has_value())
        return UpdateOutcome::failed;

    const auto* facts = componentForFile (file, true, firmwareLineOf (*platform));

    if (facts == nullptr)
    {
        return refusedFile (result, UpdateLine::fileNotForController (file.getFileName()));
    }

    return confirmAndUpload (session, 0, file, block, target, *facts, result);
}

UpdateOutcome updateLoudspeaker (ChainSession& session, int position, const juce::File& file, juce::MemoryBlock& block,
                                 FirmwareVersion target, UpdateResult& result)
{
    const auto* facts = componentForFile (file, false, std::nullopt);

    if (facts == nullptr)
        return refusedFile (result, UpdateLine::of (LineKind::fileNotForSpeakers));

    return confirmAndUpload (session, position, file, block, target, *facts, result);
}
} // namespace

bool fitsUploadLength (juce::int64 fileSize) noexcept
{
    // The library takes an LDR image's length as an int, after padding to whole 64-byte parts.
    constexpr juce::int64 largest = std::numeric_limits<int>::max() / 64 * 64;
    return fileSize >= 0 && fileSize <= largest;
}

const juce::String firmwareFilePatterns = dialogPatterns();

juce::StringArray uploadWarnings (std::optional<DeviceType> type, FirmwareComponent component,
                                  std::optional<FirmwareVersion> running, FirmwareVersion target,
                                  const TextLookup& lookup)
{
    juce::StringArray warnings;

    if (!deviceHas (type, component))
        warnings.add (textOf (lookup, NEEDS_TRANS ("Warning: this device has no Zelvo LMX bass module; the file is "
                                                   "for a processor it does not have.")));

    if (target == FirmwareVersion{})
        warnings.add (textOf (lookup, NEEDS_TRANS ("Warning: the file's name carries no version (v0.0): the upload "
                                                   "cannot be checked afterwards.")));
    else if (running.has_value() && isBehind (target, *running))
        warnings.add (textOf (lookup,
                              NEEDS_TRANS ("Warning: the file's version {version} is older than the {running} the "
                                           "processor runs now."),
                              {{"version", target.toText()}, {"running", running->toText()}}));

    return warnings;
}

juce::String modelText (const DeviceModel& model, const TextLookup& lookup)
{
    switch (model.kind)
    {
        case DeviceModel::Kind::controller:
            return "Zelvo Deck";
        case DeviceModel::Kind::loudspeaker:
            return "Zelvo Sola";
        case DeviceModel::Kind::loudspeakerWithModule:
            return textOf (lookup, NEEDS_TRANS ("Zelvo Sola with Zelvo LMX"));
        case DeviceModel::Kind::unknown:
            return textOf (lookup, NEEDS_TRANS ("unknown device (type {type})"), {{"type", juce::String (model.type)}});
        case DeviceModel::Kind::notAnswered:
            break;
    }

    return textOf (lookup, NEEDS_TRANS ("model not answered"));
}

std::vector<ChainDevice> readChainDevices (ChainSession& session)
{
    std::vector<ChainDevice> devices;

    for (int position = 0; position < session.numDevices; ++position)
        devices.push_back (
            {position, modelAt (session, position), serialAt (session, position), typeAt (session, position)});

    return devices;
}

juce::String ChainDevice::describe (const TextLookup& lookup) const
{
    const auto modelShown = modelText (model, lookup);

    if (!serial.has_value())
        return textOf (lookup, NEEDS_TRANS ("Device {position}: {model}, serial number unknown"),
                       {{"position", juce::String (position)}, {"model", modelShown}});

    return textOf (lookup, NEEDS_TRANS ("Device {position}: {model}, serial number {serial}"),
                   {{"position", juce::String (position)}, {"model", modelShown}, {"serial", juce::String (*serial)}});
}

juce::String filePatternsFor (const ChainDevice& device)
{
    juce::StringArray patterns;

    for (const auto& facts : firmwareCatalogue())
    {
        if (facts.onController != (device.position == 0) || !deviceHas (device.type, facts.component))
            continue;

        for (const auto& kind : facts.manualFiles)
            if (kind.extension != nullptr && kind.use != ManualFileUse::offerOnly)
                patterns.add ("*" + juce::String (kind.extension));
    }

    return patterns.joinIntoString (";");
}

juce::File firmwareFolder()
{
    return runningExecutableFile().getParentDirectory().getChildFile ("firmware");
}

UpdateOutcome runManualUpdate (ChainSession& session, int position, UpdateResult& result,
                               const FirmwareFileReader& readFile, const FileDialogText& dialog)
{
    session.printToConsole ("Update - non-auto");
    const auto folder = firmwareFolder();
    session.printToConsole ("Parent Directory: " + folder.getFullPathName());

    // Said before the file dialog: a file picked for a device that is not there would be picked in vain.
    if (position < 0 || position > session.numDevices - 1)
    {
        result.failureLines.push_back (UpdateLine::of (LineKind::notInChain));
        result.failure.kind = FailureKind::notInChain;
        return UpdateOutcome::failed;
    }

    const auto title =
        dialog.title.isNotEmpty() ? dialog.title : session.shownText (NEEDS_TRANS ("Select firmware file"));
    const auto chosen = session.seams.prompts.chooseFile (title, folder, dialog.patterns);

    if (!chosen.has_value())
    {
        session.printToConsole ("No file selected, aborting");
        return UpdateOutcome::quietEnd;
    }

    // A folder counts as missing.
    const auto file = chosen->isNotEmpty() ? fileAt (*chosen) : juce::File();

    if (!file.existsAsFile())
        return refusedFile (result, UpdateLine::of (LineKind::fileMissing));

    // A pipe or device reports no size and would block the read: named for what it is.
    if (!isRegularFile (file))
        return refusedFile (result, UpdateLine::of (LineKind::fileNotRegular));

    if (file.getSize() == 0)
        return refusedFile (result, UpdateLine::of (LineKind::fileEmpty));

    if (!fitsUploadLength (file.getSize()))
        return refusedFile (result, UpdateLine::of (LineKind::fileTooLarge));

    juce::MemoryBlock block;

    // Half a file must never reach a processor.
    if (!(readFile ? readFile (file, block) : readWholeFile (file, block)))
        return refusedFile (result, UpdateLine::of (LineKind::fileUnreadable));

    if (block.isEmpty())
        return refusedFile (result, UpdateLine::of (LineKind::fileEmpty));

    const auto target = versionFromFileName (file.getFileNameWithoutExtension());

    return position == 0 ? updateController (session, file, block, target, result)
                         : updateLoudspeaker (session, position, file, block, target, result);
}
} // namespace zelvo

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

UpdateOutcome refusedFile (UpdateTexts& texts, const char* line)
{
    texts.failureText << line;
    texts.failure.kind = FailureKind::fileChoice;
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

/** The model at a chain position, by its device word; empty when the word is not answered. */
juce::String modelAt (ChainSession& session, int position)
{
    if (position == 0)
        return "Zelvo Deck";

    int deviceId = 0;

    if (!readProperty (session.device(), session.handle, position, DeviceProperty::DeviceId, 0, deviceId))
        return {};

    switch (deviceTypeOf (deviceId))
    {
        case DeviceType::Loudspeaker:
            return "Zelvo Sola";
        case DeviceType::LoudspeakerWithLmx:
            return "Zelvo Sola with Zelvo LMX";
        case DeviceType::Controller:
            return "Zelvo Deck";
    }

    return "unknown device (type " + juce::String (deviceId & 0xF) + ")";
}

/** The serial number at a chain position as the question names it. */
juce::String serialAt (ChainSession& session, int position)
{
    int serial = 0;
    return readProperty (session.device(), session.handle, position, DeviceProperty::SerialNumber, 0, serial)
               ? juce::String (serial)
               : juce::String ("unknown");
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
    juce::String text;

    /** The processor's own version, where the read names this very processor (not a version
        shared by two processors, nor the device word). */
    std::optional<FirmwareVersion> own;
};

/** The version the component runs now; nothing when the read that the user decides on fails
    (recorded as a failed read). Read as the update step reads it. */
std::optional<CurrentVersion> currentVersionOf (ChainSession& session, int position, FirmwareComponent component,
                                                UpdateTexts& texts)
{
    if (versionPropertyOf (component) == DeviceProperty::DeviceId)
        return CurrentVersion{"no version of its own", std::nullopt};

    if (!readBackVerifies (component))
        return CurrentVersion{readComponentVersion (session, position, component).toText(), std::nullopt};

    const auto version = readCheckedComponentVersion (session, position, component, texts);

    if (!version.has_value())
        return std::nullopt;

    return CurrentVersion{version->toText(), *version};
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
                              FirmwareVersion target, UpdateTexts& texts)
{
    if (position > 0)
    {
        if (!powerUpForUpdate (session, position, texts))
            return UploadAnswer::failed;

        if (!refreshOrSay (session, texts, RefreshFailureLine::alsoOnConsole))
            return UploadAnswer::failed;
    }

    const auto model = modelAt (session, position);
    const auto serialText = serialAt (session, position);

    juce::String componentModel, part;
    componentNames (component, componentModel, part);
    const auto current = currentVersionOf (session, position, component, texts);

    if (!current.has_value())
        return UploadAnswer::failed;

    const auto now = current->text;

    session.printToConsole ("Asking to upload " + file.getFileName() + " (" + target.toText() + ") to position " +
                            juce::String (position) + ", " + (model.isNotEmpty() ? model : "model unknown") +
                            ", serial " + serialText + ", " + part + " now " + now);

    const auto warnings = uploadWarnings (typeAt (session, position), component, current->own, target);

    for (const auto& warning : warnings)
        session.printToConsole ("Warning: " + warning);

    auto text = "Upload this file by hand?\n\nDevice " + juce::String (position) + ": " +
                (model.isNotEmpty() ? model : juce::String ("model not answered")) + ", serial number " + serialText +
                "\n" + componentModel + " " + part + " now: " + now + "\nFile: " + file.getFileName() + ", version " +
                target.toText();

    if (!warnings.isEmpty())
        text << "\n\nWarning: " << warnings.joinIntoString ("\nWarning: ");

    text << "\n\nCancel leaves the device as it is.";

    if (session.seams.prompts.confirmUpload ("Zelvo Update Tool", text, !warnings.isEmpty()))
        return UploadAnswer::upload;

    session.printToConsole ("Manual upload cancelled");
    return UploadAnswer::cancelled;
}

/** The upload once it was confirmed; a quiet end when the user cancelled. */
UpdateOutcome confirmAndUpload (ChainSession& session, int position, const juce::File& file, juce::MemoryBlock& block,
                                FirmwareVersion target, const ComponentFacts& facts, UpdateTexts& texts)
{
    switch (askBeforeUpload (session, position, facts.component, file, target, texts))
    {
        case UploadAnswer::cancelled:
            return UpdateOutcome::quietEnd;
        case UploadAnswer::failed:
            texts.failureText << facts.manualFailureLine;
            return UpdateOutcome::failed;
        case UploadAnswer::upload:
            break;
    }

    if (!updateComponent (session, position, block, target, facts.component, texts))
    {
        if (!texts.interrupted)
            texts.failureText << facts.manualFailureLine;

        return UpdateOutcome::failed;
    }

    return UpdateOutcome::finished;
}

UpdateOutcome updateController (ChainSession& session, const juce::File& file, juce::MemoryBlock& block,
                                FirmwareVersion target, UpdateTexts& texts)
{
    if (!refreshOrSay (session, texts, RefreshFailureLine::failureTextOnly))
        return UpdateOutcome::failed;

    // The platform picks the firmware line: a failed read must not pass for line 1.
    const auto platform = readCheckedVersion (session, 0, DeviceProperty::PlatformVersion, texts);

    if (!platform.has_value())
        return UpdateOutcome::failed;

    const auto* facts = componentForFile (file, true, firmwareLineOf (*platform));

    if (facts == nullptr)
    {
        texts.failureText << "Selected file (" << file.getFileName()
                          << ") not applicable for Zelvo Deck, please select other file or other device.\n";
        texts.failure.kind = FailureKind::fileChoice;
        return UpdateOutcome::failed;
    }

    return confirmAndUpload (session, 0, file, block, target, *facts, texts);
}

UpdateOutcome updateLoudspeaker (ChainSession& session, int position, const juce::File& file, juce::MemoryBlock& block,
                                 FirmwareVersion target, UpdateTexts& texts)
{
    const auto* facts = componentForFile (file, false, std::nullopt);

    if (facts == nullptr)
        return refusedFile (texts, "Selected file not for speakers, please select other file or other device.\n");

    return confirmAndUpload (session, position, file, block, target, *facts, texts);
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
                                  std::optional<FirmwareVersion> running, FirmwareVersion target)
{
    juce::StringArray warnings;

    if (!deviceHas (type, component))
        warnings.add ("this device has no Zelvo LMX bass module; the file is for a processor it does not have.");

    if (target == FirmwareVersion{})
        warnings.add ("the file's name carries no version (v0.0): the upload cannot be checked afterwards.");
    else if (running.has_value() && isBehind (target, *running))
        warnings.add ("the file's version " + target.toText() + " is older than the " + running->toText() +
                      " the processor runs now.");

    return warnings;
}

std::vector<ChainDevice> readChainDevices (ChainSession& session)
{
    std::vector<ChainDevice> devices;

    for (int position = 0; position < session.numDevices; ++position)
    {
        const auto model = modelAt (session, position);
        devices.push_back ({position, model.isNotEmpty() ? model : juce::String ("model not answered"),
                            serialAt (session, position), typeAt (session, position)});
    }

    return devices;
}

juce::String ChainDevice::describe() const
{
    return "Device " + juce::String (position) + ": " + model + ", serial number " + serial;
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

UpdateOutcome runManualUpdate (ChainSession& session, int position, UpdateTexts& texts,
                               const FirmwareFileReader& readFile, const FileDialogText& dialog)
{
    session.printToConsole ("Update - non-auto");
    const auto folder = firmwareFolder();
    session.printToConsole ("Parent Directory: " + folder.getFullPathName());

    // Said before the file dialog: a file picked for a device that is not there would be picked in vain.
    if (position < 0 || position > session.numDevices - 1)
    {
        texts.failureText << "Device is not in chain.\nPlease select different device number.\n";
        texts.failure.kind = FailureKind::notInChain;
        return UpdateOutcome::failed;
    }

    const auto chosen = session.seams.prompts.chooseFile (dialog.title, folder, dialog.patterns);

    if (!chosen.has_value())
    {
        session.printToConsole ("No file selected, aborting");
        return UpdateOutcome::quietEnd;
    }

    // A folder counts as missing.
    const auto file = chosen->isNotEmpty() ? fileAt (*chosen) : juce::File();

    if (!file.existsAsFile())
        return refusedFile (texts, "Selected file does not exist, aborting.\n");

    // A pipe or device reports no size and would block the read: named for what it is.
    if (!isRegularFile (file))
        return refusedFile (texts, "Selected file is not a regular file, aborting.\n");

    if (file.getSize() == 0)
        return refusedFile (texts, "Selected file is empty, aborting.\n");

    if (!fitsUploadLength (file.getSize()))
        return refusedFile (texts, "Selected file is too large, aborting.\n");

    juce::MemoryBlock block;

    // Half a file must never reach a processor.
    if (!(readFile ? readFile (file, block) : readWholeFile (file, block)))
        return refusedFile (texts, "Selected file could not be read, aborting.\n");

    if (block.isEmpty())
        return refusedFile (texts, "Selected file is empty, aborting.\n");

    const auto target = versionFromFileName (file.getFileNameWithoutExtension());

    return position == 0 ? updateController (session, file, block, target, texts)
                         : updateLoudspeaker (session, position, file, block, target, texts);
}
} // namespace zelvo

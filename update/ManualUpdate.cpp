#include "update/ManualUpdate.h"

#include "core/RegularFile.h"
#include "device/DeviceProperty.h"
#include "device/FirmwareCatalogue.h"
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
        return UpdateOutcome::failed;
    }

    if (!updateComponent (session, 0, block, target, facts->component, texts))
    {
        if (!texts.interrupted)
            texts.failureText << facts->manualFailureLine;

        return UpdateOutcome::failed;
    }

    return UpdateOutcome::finished;
}

UpdateOutcome updateLoudspeaker (ChainSession& session, int position, const juce::File& file, juce::MemoryBlock& block,
                                 FirmwareVersion target, UpdateTexts& texts)
{
    const auto* facts = componentForFile (file, false, std::nullopt);

    if (facts == nullptr)
    {
        texts.failureText << "Selected file not for speakers, please select other file or other device.\n";
        return UpdateOutcome::failed;
    }

    if (!updateComponent (session, position, block, target, facts->component, texts))
    {
        if (!texts.interrupted)
            texts.failureText << facts->manualFailureLine;

        return UpdateOutcome::failed;
    }

    return UpdateOutcome::finished;
}
} // namespace

bool fitsUploadLength (juce::int64 fileSize) noexcept
{
    // The library takes an LDR image's length as an int, after padding to whole 64-byte parts.
    constexpr juce::int64 largest = std::numeric_limits<int>::max() / 64 * 64;
    return fileSize >= 0 && fileSize <= largest;
}

const juce::String firmwareFilePatterns = dialogPatterns();

juce::File firmwareFolder()
{
    return runningExecutableFile().getParentDirectory().getChildFile ("firmware");
}

UpdateOutcome runManualUpdate (ChainSession& session, int position, UpdateTexts& texts,
                               const FirmwareFileReader& readFile)
{
    session.printToConsole ("Update - non-auto");
    const auto folder = firmwareFolder();
    session.printToConsole ("Parent Directory: " + folder.getFullPathName());

    const auto chosen = session.seams.prompts.chooseFile ("Select firmware file", folder, firmwareFilePatterns);

    if (!chosen.has_value())
    {
        session.printToConsole ("No file selected, aborting");
        return UpdateOutcome::quietEnd;
    }

    // A folder counts as missing.
    const auto file = chosen->isNotEmpty() ? fileAt (*chosen) : juce::File();

    if (!file.existsAsFile())
    {
        texts.failureText << "Selected file does not exist, aborting.\n";
        return UpdateOutcome::failed;
    }

    // A pipe or device reports no size and would block the read: named for what it is.
    if (!isRegularFile (file))
    {
        texts.failureText << "Selected file is not a regular file, aborting.\n";
        return UpdateOutcome::failed;
    }

    if (position < 0 || position > session.numDevices - 1)
    {
        texts.failureText << "Device is not in chain.\nPlease select different device number.\n";
        return UpdateOutcome::failed;
    }

    if (file.getSize() == 0)
    {
        texts.failureText << "Selected file is empty, aborting.\n";
        return UpdateOutcome::failed;
    }

    if (!fitsUploadLength (file.getSize()))
    {
        texts.failureText << "Selected file is too large, aborting.\n";
        return UpdateOutcome::failed;
    }

    juce::MemoryBlock block;

    // Half a file must never reach a processor.
    if (!(readFile ? readFile (file, block) : readWholeFile (file, block)))
    {
        texts.failureText << "Selected file could not be read, aborting.\n";
        return UpdateOutcome::failed;
    }

    if (block.isEmpty())
    {
        texts.failureText << "Selected file is empty, aborting.\n";
        return UpdateOutcome::failed;
    }

    const auto target = versionFromFileName (file.getFileNameWithoutExtension());

    return position == 0 ? updateController (session, file, block, target, texts)
                         : updateLoudspeaker (session, position, file, block, target, texts);
}
} // namespace zelvo

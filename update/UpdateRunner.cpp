#include "update/UpdateRunner.h"

#include "update/AutomaticUpdate.h"
#include "update/ManualUpdate.h"

namespace zelvo
{
namespace
{
/** What every update does once its sequence is over: the outcome made true, then the box. */
UpdateOutcome finishRun (ChainSession& session, UpdateOutcome outcome, UpdateTexts& texts, bool manual)
{
    // The tool never claims success for a device that did not report the version it was sent,
    // nor for a chain that lost devices in the controller's restart, nor for a run that a stop
    // ended (even right after its last upload).
    if (outcome == UpdateOutcome::finished && (texts.verdictMismatch || texts.chainShrank || texts.interrupted))
    {
        outcome = UpdateOutcome::failed;

        // The stop and the lost devices set their own kind where they are noticed.
        if (!texts.chainShrank && !texts.interrupted)
            texts.failure.kind = FailureKind::mismatch;
    }
    else if (outcome == UpdateOutcome::failed && texts.lastUpload.failed)
    {
        // A failed upload ends the run at once: it is this run's failure.
        texts.failure.kind = texts.lastUpload.imageRefused ? FailureKind::imageRefused : FailureKind::upload;
        texts.failure.cause = texts.lastUpload.cause;
    }

    finishUpdate (session, outcome, texts, manual);
    return outcome;
}
} // namespace

UpdateOutcome runUpdate (ChainSession& session, bool manual, int manualPosition, UpdateTexts& texts)
{
    texts.lastUpload = {};
    const auto outcome =
        manual ? runManualUpdate (session, manualPosition, texts) : runAutomaticUpdate (session, texts);
    return finishRun (session, outcome, texts, manual);
}

UpdateOutcome runSingleDeviceUpdate (ChainSession& session, UpdateTexts& texts)
{
    texts.lastUpload = {};
    session.printToConsole ("Update a single device");
    const auto devices = readChainDevices (session);

    if (devices.empty())
    {
        texts.failureText << "Device is not in chain.\nPlease select different device number.\n";
        texts.failure.kind = FailureKind::notInChain;
        return finishRun (session, UpdateOutcome::failed, texts, true);
    }

    juce::StringArray choices;

    for (const auto& device : devices)
        choices.add (device.describe());

    const auto chosen =
        session.seams.prompts.chooseDevice ("Zelvo Update Tool", "Which device do you want to update?", choices);

    // Only a listed device can be taken: the list is the chain as it was just counted.
    if (!chosen.has_value() || *chosen < 0 || *chosen >= (int) devices.size())
    {
        session.printToConsole ("No device chosen, aborting");
        return finishRun (session, UpdateOutcome::quietEnd, texts, true);
    }

    const auto& device = devices[(size_t) *chosen];
    session.printToConsole ("Chosen: " + device.describe());
    const FileDialogText dialog{"Select firmware file for " + device.describe(), filePatternsFor (device)};
    const auto outcome = runManualUpdate (session, device.position, texts, {}, dialog);
    return finishRun (session, outcome, texts, true);
}

UpdateOutcome runUpdate (ChainSession& session, bool manual, int manualPosition)
{
    UpdateTexts texts;
    return runUpdate (session, manual, manualPosition, texts);
}
} // namespace zelvo

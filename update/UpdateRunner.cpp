#include "update/UpdateRunner.h"

#include "update/AutomaticUpdate.h"
#include "update/ManualUpdate.h"

namespace zelvo
{
namespace
{
/** What every update does once its sequence is over: the outcome made true, then the box. */
UpdateOutcome finishRun (ChainSession& session, UpdateOutcome outcome, UpdateResult& result, bool manual)
{
    // The tool never claims success for a device that did not report the version it was sent,
    // nor for a chain that lost devices in the controller's restart, nor for a run that a stop
    // ended (even right after its last upload).
    if (outcome == UpdateOutcome::finished && (result.verdictMismatch || result.chainShrank || result.interrupted))
    {
        outcome = UpdateOutcome::failed;

        // The stop and the lost devices set their own kind where they are noticed.
        if (!result.chainShrank && !result.interrupted)
            result.failure.kind = FailureKind::mismatch;
    }
    else if (outcome == UpdateOutcome::failed && result.lastUpload.failed)
    {
        // A failed upload ends the run at once: it is this run's failure.
        result.failure.kind = result.lastUpload.imageRefused ? FailureKind::imageRefused : FailureKind::upload;
        result.failure.cause = result.lastUpload.cause;
        result.failure.refusal = result.lastUpload.refusal;
    }

    finishUpdate (session, outcome, result, manual);
    return outcome;
}
} // namespace

UpdateOutcome runUpdate (ChainSession& session, bool manual, int manualPosition, UpdateResult& result)
{
    result.lastUpload = {};
    const auto outcome =
        manual ? runManualUpdate (session, manualPosition, result) : runAutomaticUpdate (session, result);
    return finishRun (session, outcome, result, manual);
}

UpdateOutcome runSingleDeviceUpdate (ChainSession& session, UpdateResult& result)
{
    result.lastUpload = {};
    session.printToConsole ("Update a single device");
    const auto devices = readChainDevices (session);

    if (devices.empty())
    {
        result.failureLines.push_back (UpdateLine::of (LineKind::notInChain));
        result.failure.kind = FailureKind::notInChain;
        return finishRun (session, UpdateOutcome::failed, result, true);
    }

    juce::StringArray choices;

    for (const auto& device : devices)
        choices.add (device.describe (session.textLookup));

    const auto chosen = session.seams.prompts.chooseDevice (
        session.shownText (NEEDS_TRANS ("Zelvo Update Tool")),
        session.shownText (NEEDS_TRANS ("Which device do you want to update?")), choices);

    // Only a listed device can be taken: the list is the chain as it was just counted.
    if (!chosen.has_value() || *chosen < 0 || *chosen >= (int) devices.size())
    {
        session.printToConsole ("No device chosen, aborting");
        return finishRun (session, UpdateOutcome::quietEnd, result, true);
    }

    const auto& device = devices[(size_t) *chosen];
    session.printToConsole ("Chosen: " + device.describe());
    const FileDialogText dialog{session.shownText (NEEDS_TRANS ("Select firmware file for {device}"),
                                                   {{"device", device.describe (session.textLookup)}}),
                                filePatternsFor (device)};
    const auto outcome = runManualUpdate (session, device.position, result, {}, dialog);
    return finishRun (session, outcome, result, true);
}

UpdateOutcome runUpdate (ChainSession& session, bool manual, int manualPosition)
{
    UpdateResult result;
    return runUpdate (session, manual, manualPosition, result);
}
} // namespace zelvo

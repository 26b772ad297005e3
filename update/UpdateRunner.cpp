#include "update/UpdateRunner.h"

#include "update/AutomaticUpdate.h"
#include "update/ManualUpdate.h"

namespace zelvo
{
UpdateOutcome runUpdate (ChainSession& session, bool manual, int manualPosition, UpdateTexts& texts)
{
    texts.lastUpload = {};
    auto outcome = manual ? runManualUpdate (session, manualPosition, texts) : runAutomaticUpdate (session, texts);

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

UpdateOutcome runUpdate (ChainSession& session, bool manual, int manualPosition)
{
    UpdateTexts texts;
    return runUpdate (session, manual, manualPosition, texts);
}
} // namespace zelvo

#include "update/UpdateRunner.h"

#include "update/AutomaticUpdate.h"
#include "update/ManualUpdate.h"

namespace zelvo
{
UpdateOutcome runUpdate (ChainSession& session, bool manual, int manualPosition, UpdateTexts& texts)
{
    session.uploadFailure = {};
    auto outcome = manual ? runManualUpdate (session, manualPosition, texts) : runAutomaticUpdate (session, texts);

    // The tool never claims success for a device that did not report the version it was sent.
    if (outcome == UpdateOutcome::finished && texts.verdictMismatch)
    {
        outcome = UpdateOutcome::failed;
        texts.failure.kind = FailureKind::mismatch;
    }
    else if (outcome == UpdateOutcome::failed && session.uploadFailure.failed)
    {
        // A failed upload ends the run at once: it is this run's failure.
        texts.failure.kind = session.uploadFailure.imageRefused ? FailureKind::imageRefused : FailureKind::upload;
        texts.failure.cause = session.uploadFailure.cause;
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

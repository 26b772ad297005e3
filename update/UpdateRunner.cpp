#include "update/UpdateRunner.h"

#include "update/AutomaticUpdate.h"
#include "update/ManualUpdate.h"

namespace zelvo
{
UpdateOutcome runUpdate (ChainSession& session, bool manual, int manualPosition, UpdateTexts& texts)
{
    auto outcome = manual ? runManualUpdate (session, manualPosition, texts) : runAutomaticUpdate (session, texts);

    // The tool never claims success for a device that did not report the version it was sent,
    // nor for a chain that lost devices in the controller's restart, nor for a run that a stop
    // ended (even right after its last upload).
    if (outcome == UpdateOutcome::finished && (texts.verdictMismatch || texts.chainShrank || texts.interrupted))
        outcome = UpdateOutcome::failed;

    finishUpdate (session, outcome, texts);
    return outcome;
}

UpdateOutcome runUpdate (ChainSession& session, bool manual, int manualPosition)
{
    UpdateTexts texts;
    return runUpdate (session, manual, manualPosition, texts);
}
} // namespace zelvo

#include "update/AutomaticUpdate.h"

#include "update/ChainPlan.h"
#include "update/ComponentUpdate.h"
#include "update/UpdateObserver.h"
#include "update/VersionReadout.h"

namespace zelvo
{
namespace
{
/** Applies each decision: uploads the built-in image when it is due (adding the failure line
    when that fails), else records the version the component keeps, for the summary and for the
    observer when one listens. */
class UpdateCarrier final : public PlanFollower
{
public:
    StepResult follow (ChainSession& session, const PlannedStep& step, UpdateResult& result) override
    {
        const auto& decision = step.decision;

        if (stopRequestedHere (session, result))
            return StepResult::failed;

        if (step.notice.isNotEmpty())
            session.printToConsole (step.notice);

        if (!decision.update)
        {
            reportCurrentVersion (session, step.deviceLabel, step.partLabel, decision.target, decision.current, result);

            if (auto* observer = session.updateObserver)
                observer->componentKept (step.position, decision.component, decision.current, decision.target);

            return StepResult::kept;
        }

        auto block = step.image->copy();

        if (!updateComponent (session, step.position, block, step.image->brings, step.image->component, result))
        {
            if (!result.interrupted)
                result.failureLines.push_back (UpdateLine::componentFailed (step.failureLine));

            return StepResult::failed;
        }

        // A stop asked for during the upload: nothing starts after it.
        return result.interrupted ? StepResult::failed : StepResult::updated;
    }

    void deviceDone (UpdateResult& result) override
    {
        result.summaryLines.push_back (UpdateLine::of (LineKind::deviceEnd));
        ++devicesDone;
    }

    /** The devices passed without a failure: the walk stops at the next position. */
    int devicesDone = 0;
};
} // namespace

UpdateOutcome runAutomaticUpdate (ChainSession& session, UpdateResult& result)
{
    session.printToConsole ("Update - auto");

    const auto confirmation = session.shownText (
        NEEDS_TRANS ("Starting update.\n\n\t\t\tPlease wait for the program to finish and do not unplug any cables or "
                     "touch any controls.\n\n\t\t\tZelvo Deck settings might be overwritten during the update so "
                     "please write them down for your reference."));

    if (!session.seams.prompts.confirm (MessageIcon::warning, session.shownText (NEEDS_TRANS ("Zelvo Update Tool")),
                                        confirmation))
    {
        session.printToConsole ("Update auto cancelled");
        return UpdateOutcome::quietEnd;
    }

    if (session.device().getNumDevices (session.handle, &session.numDevices) != 0)
    {
        session.printToConsole ("Failed to get num devices for auto update");
        return UpdateOutcome::failed;
    }

    // An empty chain is no success: nothing was updated, and the user must hear why.
    if (session.numDevices <= 0)
    {
        result.failureLines.push_back (UpdateLine::noDevices (session.portName));
        result.failure.kind = FailureKind::noDevices;
        result.failure.port = session.portName;
        return UpdateOutcome::failed;
    }

    // The chain the user confirmed: a restart that loses devices must not drop them from "not reached".
    const auto countAtStart = session.numDevices;
    UpdateCarrier carrier;

    if (followChainPlan (session, result, carrier))
        return UpdateOutcome::finished;

    result.failure.notReached = devicesAfter (carrier.devicesDone, juce::jmax (countAtStart, session.numDevices));
    return UpdateOutcome::failed;
}
} // namespace zelvo

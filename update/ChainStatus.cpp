/*
 * Runs the shared chain walk with a follower that only prints and records each component's
 * decision, so the status check reads every device as the update does but uploads nothing.
 * checkChainStatus owns the ChainStatus; the recorder holds a reference to it and fills it from
 * each follow call.
 */
#include "update/ChainStatus.h"

#include "device/ComponentNames.h"
#include "device/DeviceErrorText.h"
#include "update/ChainPlan.h"

namespace zelvo
{
namespace
{
/** Prints and collects each decision; uploads nothing. */
class StatusRecorder final : public PlanFollower
{
public:
    explicit StatusRecorder (ChainStatus& statusToFill)
        : status (statusToFill)
    {
    }

    StepResult follow (ChainSession& session, const PlannedStep& step, UpdateResult&) override
    {
        const auto& decision = step.decision;
        juce::String model, part;
        componentNames (decision.component, model, part);
        // The controller at position 0 is named by its model alone; any other device gets its
        // position appended.
        const auto device = step.position == 0 ? model : model + " " + juce::String (step.position);

        session.printToConsole (
            device + " " + part + ": " + decision.current.toText() +
            (decision.update ? ", would be updated to " + decision.target.toText() : ", no update") + " (" +
            decision.reason + ")");

        status.decisions.emplace_back (step.position, decision);
        // Once any decision asks for an update the flag stays true.
        status.updateAvailable = status.updateAvailable || decision.update;
        // Never failed, so no step here ends the walk; only a failed readout or power-up does.
        return StepResult::kept;
    }

private:
    ChainStatus& status;
};
} // namespace

ChainStatus checkChainStatus (ChainSession& session, UpdateResult& result)
{
    ChainStatus status;
    StatusRecorder recorder (status);
    // A failed walk keeps the decisions recorded up to the failure.
    status.failed = !followChainPlan (session, result, recorder);

    // As the update's failed closing does: the library's own words on what went wrong.
    if (status.failed)
        printDeviceError (session);

    return status;
}
} // namespace zelvo

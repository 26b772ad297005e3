#pragma once

#include "device/ChainSession.h"
#include "update/UpdatePlan.h"
#include "update/UpdateResult.h"

namespace zelvo
{
/** One component of one device as the plan reaches it: the decision and what carrying it out
    needs. */
struct PlannedStep
{
    int position = 0;
    ComponentDecision decision;
    const EmbeddedImage* image = nullptr;
    const char* failureLine = ""; ///< the failure line when the upload fails (English template)
    juce::String deviceLabel;     ///< the device as the summary names it, e.g. "Zelvo Sola 1"
    juce::String partLabel;       ///< the part as the summary names it, e.g. "DSP program"
    juce::String notice;          ///< a warning the update prints before the step (an invalid image)
};

/** What became of one step. */
enum class StepResult
{
    kept,
    updated,
    failed ///< its line is among the failure lines
};

/** Carries out each step as the plan reaches it: the automatic update uploads, the status
    check only records. */
class PlanFollower
{
public:
    virtual ~PlanFollower() = default;

    virtual StepResult follow (ChainSession& session, const PlannedStep& step, UpdateResult& result) = 0;

    /** After every position that ended without failure. */
    virtual void deviceDone (UpdateResult&) {}
};

/** The one walk of the chain that both the status check and the automatic update follow:
    from the controller to the last loudspeaker it switches the speakers on, reads each device
    (with its boot waits), chooses the controller's firmware line and decides per component;
    after a PIC update from an application before 4 it reads the DSP bootloader anew. The bound
    is read again every pass, since a controller update rediscovers the chain; positions lost
    in that rediscovery end the walk. A loudspeaker position of another type is named and left
    as it is. False at the first failure, whose line is among the failure lines. */
bool followChainPlan (ChainSession& session, UpdateResult& result, PlanFollower& follower);
} // namespace zelvo

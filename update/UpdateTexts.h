#pragma once

#include "transfer/UploadOutcome.h"
#include "update/FailureDetails.h"

#include <juce_core/juce_core.h>

namespace zelvo
{
/** What one update collects for its closing box. */
struct UpdateTexts
{
    /** Every failure line, each ending in a line break (one readout line does not). */
    juce::String failureText;

    /** Every up-to-date and updated-from line, and a single-space line after each device. */
    juce::String summaryText;

    /** Set when a device did not report the version its upload was meant to bring, for a
        component whose read-back can tell (see readBackVerifies). */
    bool verdictMismatch = false;

    /** Set when positions stopped answering after the controller restarted; their lines are in
        failureText. The walk ends there: the chain is no longer the one the user confirmed. */
    bool chainShrank = false;

    /** Loudspeaker positions of a type this tool does not update, left as they are; each has
        its line in summaryText. */
    int devicesLeftAlone = 0;

    /** Set when a stop was requested and honoured: the run ends Failed, its line is in failureText. */
    bool interrupted = false;

    /** How the last upload job of the run ended, as the step took it from the job; a failed
        one ends the run, and the closing box names its cause. */
    UploadOutcome lastUpload;

    /** Why the update failed and what it left undone, completed when it has failed. */
    FailureDetails failure;
};
} // namespace zelvo

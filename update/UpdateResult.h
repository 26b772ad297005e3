#pragma once

#include "device/ChainSession.h"
#include "transfer/UploadOutcome.h"
#include "update/FailureDetails.h"
#include "update/UpdateLine.h"

#include <vector>

namespace zelvo
{
/** What one update did, as values: the lines of its closing box and how it ended. The texts
    are made from the lines only when they are shown (see lineText). */
struct UpdateResult
{
    /** Every failure line, in the order they happened. */
    std::vector<UpdateLine> failureLines;

    /** Every up-to-date and updated-from line, and a single-space line after each device. */
    std::vector<UpdateLine> summaryLines;

    /** Set when a device did not report the version its upload was meant to bring, for a
        component whose read-back can tell (see readBackVerifies). */
    bool verdictMismatch = false;

    /** Set when positions stopped answering after the controller restarted; their lines are
        among the failure lines. The walk ends there: the chain is no longer the one the user
        confirmed. */
    bool chainShrank = false;

    /** Loudspeaker positions of a type this tool does not update, left as they are; each has
        its summary line. */
    int devicesLeftAlone = 0;

    /** Set when a stop was requested and honoured: the run ends Failed, with its failure line. */
    bool interrupted = false;

    /** How the last upload job of the run ended, as the step took it from the job; a failed
        one ends the run, and the closing box names its cause. */
    UploadOutcome lastUpload;

    /** Why the update failed and what it left undone, completed when it has failed. */
    FailureDetails failure;

    /** The failure lines as one text, each ending in a line break (one readout line does not):
        in English, as the console, the log and the command line's JSON read them, unless a
        lookup is given. */
    juce::String failureText (const TextLookup& lookup = asEnglish) const;

    /** The summary lines as one text, each ending in a line break; English unless a lookup is given. */
    juce::String summaryText (const TextLookup& lookup = asEnglish) const;
};

/** Adds a failure line to the result and prints it, in English, on the console. */
void sayFailure (ChainSession& session, UpdateResult& result, const UpdateLine& line);

/** Adds a summary line to the result and prints it, in English, on the console. */
void saySummary (ChainSession& session, UpdateResult& result, const UpdateLine& line);
} // namespace zelvo

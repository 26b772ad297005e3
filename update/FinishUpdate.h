#pragma once

#include "device/ChainSession.h"
#include "update/UpdateResult.h"

namespace zelvo
{
/** How an update ends. */
enum class UpdateOutcome
{
    finished,
    failed,
    quietEnd ///< nothing more is printed and no box is shown
};

/** The closing of both updates: the finished or failed box with the collected lines. A failed
    box adds the cause, the devices not reached and the next step (see failureExplanation)
    after its failure lines, before the summary;
    the device library's words on a failed device call become the cause when none was noted
    before. manual says whether a file was uploaded by hand. The console lines are English;
    the box is built through the session's text lookup. */
void finishUpdate (ChainSession& session, UpdateOutcome outcome, UpdateResult& result, bool manual = false);
} // namespace zelvo

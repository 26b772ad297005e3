#pragma once

#include "device/ChainSession.h"
#include "update/FinishUpdate.h"

namespace zelvo
{
/** The update entry behind the Update button: the manual update from a file when manual is
    true (to chain position manualPosition), else the automatic update of the whole chain.
    Ends with the closing box; runs on the calling thread and returns when the update is over.
    What it did is left in result. */
UpdateOutcome runUpdate (ChainSession& session, bool manual, int manualPosition, UpdateResult& result);

/** The manual update started from the menu: asks for the device among those the chain counts
    (position, model, serial number), then runs the manual update on it with a file dialog
    titled with the device and listing only the file kinds of its processors. */
UpdateOutcome runSingleDeviceUpdate (ChainSession& session, UpdateResult& result);

/** The same, for callers that need only the outcome. */
UpdateOutcome runUpdate (ChainSession& session, bool manual, int manualPosition);
} // namespace zelvo

#pragma once

#include "device/ChainSession.h"
#include "update/FinishUpdate.h"

namespace zelvo
{
/** Walks the chain from the controller to the last loudspeaker and brings every component that
    is behind its built-in image up to it. Stops at the first failure. */
UpdateOutcome runAutomaticUpdate (ChainSession& session, UpdateResult& result);
} // namespace zelvo

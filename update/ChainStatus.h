#pragma once

#include "device/ChainSession.h"
#include "update/UpdatePlan.h"
#include "update/UpdateResult.h"

#include <utility>
#include <vector>

namespace zelvo
{
/** What a look at the whole chain found: for every component the automatic update would
    visit, whether its built-in image would be applied and why. */
struct ChainStatus
{
    std::vector<std::pair<int, ComponentDecision>> decisions; ///< by chain position
    bool updateAvailable = false;
    bool failed = false; ///< a readout or power-up failed; its line is among the failure lines
};

/** Reads every device as the automatic update does (switching the speakers on, which is not
    firmware) and decides per component, but uploads nothing. */
ChainStatus checkChainStatus (ChainSession& session, UpdateResult& result);
} // namespace zelvo

#pragma once

#include "device/ChainSession.h"
#include "update/UpdateTexts.h"

namespace zelvo
{
/** How an update ends. */
enum class UpdateOutcome
{
    finished,
    failed,
    quietEnd ///< nothing more is printed and no box is shown
};

/** The closing of both updates: the finished or failed box with the collected lines. */
void finishUpdate (ChainSession& session, UpdateOutcome outcome, const UpdateTexts& texts);
} // namespace zelvo

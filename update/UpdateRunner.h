#pragma once

#include "device/ChainSession.h"

/** The update entry behind the Update button: the manual update from a file when manual is
    true (to chain position manualPosition), else the automatic update of the whole chain.
    Runs on the calling thread and returns when the update is over. */
void runUpdate (ChainSession& session, bool manual, int manualPosition);

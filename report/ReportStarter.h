#pragma once

#include "device/ChainSession.h"

/** The report behind the report button: form, power-up, refresh, the report job and the
    outcome box. saveOnly keeps the report on the desktop without sending it. */
void startReport (ChainSession& session, bool saveOnly);

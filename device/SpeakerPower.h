#pragma once

#include "device/ChainSession.h"

/** Makes sure the loudspeakers are on, reading the power status of the given chain position
    first. 0: on (or nothing to switch on); 1: a library call on the way failed. */
int powerUpSpeakers (ChainSession& session, int device);

/** powerUpSpeakers, printing "Failed to power up" when it fails. True when the speakers are on
    (or there is nothing to switch on). */
bool powerUpOrSay (ChainSession& session, int device);

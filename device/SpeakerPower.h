#pragma once

#include "device/ChainSession.h"

namespace zelvo
{
/** Makes sure the loudspeakers are on, reading the power status of the given chain position
    first. True when they are on (or there is nothing to switch on); false when a library call
    on the way failed. */
[[nodiscard]] bool powerUpSpeakers (ChainSession& session, int device);

/** powerUpSpeakers, printing "Failed to power up" when it fails. True when the speakers are on
    (or there is nothing to switch on). */
[[nodiscard]] bool powerUpOrSay (ChainSession& session, int device);
} // namespace zelvo

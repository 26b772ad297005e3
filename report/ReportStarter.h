#pragma once

#include "device/ChainSession.h"

namespace zelvo
{
/** How a report ended. */
struct ReportResult
{
    bool jobRan = false; ///< false when power-up or the refresh stopped it first
    bool sent = false;
    bool saved = false;
    juce::String whyNotSent; ///< empty unless a report that was to be sent was not
    juce::String resultMessage;
};

/** The report behind the report button: form, power-up, refresh, the report job and the
    outcome box. saveOnly keeps the report on the desktop without sending it. */
ReportResult startReport (ChainSession& session, bool saveOnly);
} // namespace zelvo

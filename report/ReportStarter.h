#pragma once

#include "device/ChainSession.h"
#include "report/ReportMessage.h"

namespace zelvo
{
/** How a report ended. */
struct ReportResult
{
    bool jobRan = false; ///< false when power-up or the refresh stopped it first
    bool sent = false;
    bool saved = false;
    juce::String whyNotSent;    ///< empty unless a report that was to be sent was not (English)
    juce::String resultMessage; ///< the closing box's text in English (the command line)
    ReportOutcome outcome;      ///< the same as values, for a text in the window's language
};

/** The report behind the report button: form, power-up, refresh, the report job and the
    outcome box. saveOnly keeps the report on the desktop without sending it. */
ReportResult startReport (ChainSession& session, bool saveOnly);
} // namespace zelvo

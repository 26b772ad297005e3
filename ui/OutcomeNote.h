#pragma once

#include "report/ReportStarter.h"
#include "update/FinishUpdate.h"

namespace zelvo
{
/** The one line the main view keeps about how the last update or report ended, until the next
    one starts. at is when it ended (shown as hours and minutes). */
juce::String updateOutcomeNote (UpdateOutcome outcome, const UpdateTexts& texts, juce::Time at);

/** The same for a report. */
juce::String reportOutcomeNote (const ReportResult& result, juce::Time at);

/** The line while a sequence runs after the window's close button was pressed. */
juce::String closingWhenDoneNote (bool report);
} // namespace zelvo

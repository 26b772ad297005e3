#pragma once

#include "core/TextTemplate.h"
#include "report/ReportStarter.h"
#include "update/FinishUpdate.h"

namespace zelvo
{
/** The one line the main view keeps about how the last update or report ended, until the next
    one starts, through the lookup. at is when it ended (shown as hours and minutes). */
juce::String updateOutcomeNote (UpdateOutcome outcome, const UpdateResult& result, juce::Time at,
                                const TextLookup& lookup = inWindowLanguage);

/** The same for a report. */
juce::String reportOutcomeNote (const ReportResult& result, juce::Time at, const TextLookup& lookup = inWindowLanguage);

/** The line while a sequence runs after the window's close button was pressed. */
juce::String closingWhenDoneNote (bool report, const TextLookup& lookup = inWindowLanguage);
} // namespace zelvo

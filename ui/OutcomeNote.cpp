/*
 * Builds the main view's one-line outcome notes from an update or report result. Each function
 * picks one template from the result's fields, fills {time} with the end time as hours and
 * minutes, and passes the template through the lookup for its language. For a failed update,
 * whyItFailed supplies the {why} part when it finds one.
 */
#include "ui/OutcomeNote.h"

namespace zelvo
{
namespace
{
juce::String timeOf (juce::Time at)
{
    // Hours on the 24-hour clock and minutes, such as 14:05, with no date or seconds.
    return at.formatted ("%H:%M");
}

// The library's words say most in one line; else the first failure line does. A chain that did
// not answer at all is said in that line itself.
juce::String whyItFailed (const UpdateResult& result, const TextLookup& lookup)
{
    // The cause's text comes first; a failure line is used only when the cause gives no text.
    if (const auto cause = causeText (result.failure, lookup); cause.isNotEmpty())
        return cause;

    // Only the first line of the first failure line's text is kept, trimmed, so a text reading
    // "A\nB" gives "A"; with no failure lines the result is empty.
    return result.failureLines.empty()
               ? juce::String()
               : lineText (result.failureLines.front(), lookup).upToFirstOccurrenceOf ("\n", false, false).trim();
}
} // namespace

juce::String updateOutcomeNote (UpdateOutcome outcome, const UpdateResult& result, juce::Time at,
                                const TextLookup& lookup)
{
    const auto time = timeOf (at);

    switch (outcome)
    {
        case UpdateOutcome::finished:
            return textOf (lookup, NEEDS_TRANS ("Last update finished at {time}"), {{"time", time}});

        case UpdateOutcome::failed:
        {
            const auto why = whyItFailed (result, lookup);
            // An empty reason drops the colon and the reason, leaving the shorter FAILED line.
            return why.isNotEmpty() ? textOf (lookup, NEEDS_TRANS ("Last update FAILED at {time}: {why}"),
                                              {{"time", time}, {"why", why}})
                                    : textOf (lookup, NEEDS_TRANS ("Last update FAILED at {time}"), {{"time", time}});
        }

        // quietEnd, like any value the switch does not name, ends at the cancelled line below.
        case UpdateOutcome::quietEnd:
            break;
    }

    return textOf (lookup, NEEDS_TRANS ("Last update cancelled at {time}; nothing was uploaded"), {{"time", time}});
}

juce::String reportOutcomeNote (const ReportResult& result, juce::Time at, const TextLookup& lookup)
{
    const auto time = timeOf (at);

    // The checks run in order: a job that never ran gives this line whatever the other fields say,
    // and sent wins over saved.
    if (!result.jobRan)
        return textOf (lookup, NEEDS_TRANS ("Last report stopped at {time}: the devices did not answer"),
                       {{"time", time}});

    if (result.sent)
        return textOf (lookup, NEEDS_TRANS ("Last report sent at {time}"), {{"time", time}});

    // Saved with a reason in whyNotSent gives the NOT sent line; saved without one gives the plain
    // saved line.
    if (result.saved && result.whyNotSent.isNotEmpty())
        return textOf (lookup, NEEDS_TRANS ("Last report NOT sent at {time}; it was saved on the desktop"),
                       {{"time", time}});

    if (result.saved)
        return textOf (lookup, NEEDS_TRANS ("Last report saved on the desktop at {time}"), {{"time", time}});

    // Reached only when the report was neither sent nor saved.
    return textOf (lookup, NEEDS_TRANS ("Last report FAILED at {time}"), {{"time", time}});
}

juce::String closingWhenDoneNote (bool report, const TextLookup& lookup)
{
    return report ? textOf (lookup, NEEDS_TRANS ("The window closes when the report is done"))
                  : textOf (lookup, NEEDS_TRANS ("The window closes when the update is done"));
}
} // namespace zelvo

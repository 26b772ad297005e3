#include "ui/OutcomeNote.h"

namespace zelvo
{
namespace
{
juce::String timeOf (juce::Time at)
{
    return at.formatted ("%H:%M");
}
} // namespace

juce::String updateOutcomeNote (UpdateOutcome outcome, const UpdateTexts& texts, juce::Time at)
{
    switch (outcome)
    {
        case UpdateOutcome::finished:
            return "Last update finished at " + timeOf (at);

        case UpdateOutcome::failed:
        {
            // The library's words say most in one line; else the first failure line does. A
            // chain that did not answer at all is said in that line itself.
            const auto firstLine = texts.failureText.upToFirstOccurrenceOf ("\n", false, false).trim();
            const auto why = texts.failure.cause.isNotEmpty() && texts.failure.kind != FailureKind::noDevices
                                 ? texts.failure.cause
                                 : firstLine;
            return "Last update FAILED at " + timeOf (at) + (why.isNotEmpty() ? ": " + why : juce::String());
        }

        case UpdateOutcome::quietEnd:
            break;
    }

    return "Last update cancelled at " + timeOf (at) + "; nothing was uploaded";
}

juce::String reportOutcomeNote (const ReportResult& result, juce::Time at)
{
    const auto time = timeOf (at);

    if (!result.jobRan)
        return "Last report stopped at " + time + ": the devices did not answer";

    if (result.sent)
        return "Last report sent at " + time;

    if (result.saved && result.whyNotSent.isNotEmpty())
        return "Last report NOT sent at " + time + "; it was saved on the desktop";

    if (result.saved)
        return "Last report saved on the desktop at " + time;

    return "Last report FAILED at " + time;
}

juce::String closingWhenDoneNote (bool report)
{
    return report ? "The window closes when the report is done" : "The window closes when the update is done";
}
} // namespace zelvo

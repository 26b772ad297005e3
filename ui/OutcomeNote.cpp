#include "ui/OutcomeNote.h"

#include "core/TextTemplate.h"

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
            return fillTemplate (TRANS ("Last update finished at {time}"), {{"time", timeOf (at)}});

        case UpdateOutcome::failed:
        {
            // The library's words say most in one line; else the first failure line does. A
            // chain that did not answer at all is said in that line itself.
            const auto firstLine = texts.failureText.upToFirstOccurrenceOf ("\n", false, false).trim();
            const auto why = texts.failure.cause.isNotEmpty() && texts.failure.kind != FailureKind::noDevices
                                 ? texts.failure.cause
                                 : firstLine;
            return why.isNotEmpty() ? fillTemplate (TRANS ("Last update FAILED at {time}: {why}"),
                                                    {{"time", timeOf (at)}, {"why", why}})
                                    : fillTemplate (TRANS ("Last update FAILED at {time}"), {{"time", timeOf (at)}});
        }

        case UpdateOutcome::quietEnd:
            break;
    }

    return fillTemplate (TRANS ("Last update cancelled at {time}; nothing was uploaded"), {{"time", timeOf (at)}});
}

juce::String reportOutcomeNote (const ReportResult& result, juce::Time at)
{
    const auto say = [&at] (const juce::String& text) { return fillTemplate (text, {{"time", timeOf (at)}}); };

    if (!result.jobRan)
        return say (TRANS ("Last report stopped at {time}: the devices did not answer"));

    if (result.sent)
        return say (TRANS ("Last report sent at {time}"));

    if (result.saved && result.whyNotSent.isNotEmpty())
        return say (TRANS ("Last report NOT sent at {time}; it was saved on the desktop"));

    if (result.saved)
        return say (TRANS ("Last report saved on the desktop at {time}"));

    return say (TRANS ("Last report FAILED at {time}"));
}

juce::String closingWhenDoneNote (bool report)
{
    return report ? TRANS ("The window closes when the report is done")
                  : TRANS ("The window closes when the update is done");
}
} // namespace zelvo

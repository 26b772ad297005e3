#include "update/FinishUpdate.h"

#include "device/DeviceErrorText.h"

namespace zelvo
{
void finishUpdate (ChainSession& session, UpdateOutcome outcome, UpdateResult& result, bool manual)
{
    // The console stays English, for the log; the box speaks the session's language.
    const auto& lookup = session.textLookup;
    const auto title = session.shownText (NEEDS_TRANS ("Zelvo Update Tool"));

    switch (outcome)
    {
        case UpdateOutcome::finished:
            session.printToConsole ("Update finished !");
            session.seams.prompts.showMessage (MessageIcon::information, title,
                                               session.shownText (NEEDS_TRANS ("Update finished !")) + "\n\n" +
                                                   result.summaryText (lookup));
            break;

        case UpdateOutcome::failed:
        {
            const auto libraryText = printDeviceError (session);

            // Only a failed call to the devices is explained by the library's last words; the
            // tool's own refusals would otherwise borrow an older, unrelated text.
            if (result.failure.kind == FailureKind::deviceCall && result.failure.cause.isEmpty())
                result.failure.cause = libraryText;

            session.printToConsole ("Update FAILED !");
            session.printToConsole (result.failureText());

            // Right after the failure lines, so that a long summary cannot push them out of the box.
            const auto explanation = failureExplanation (result.failure, manual, session.numDevices, lookup);
            session.seams.prompts.showMessage (MessageIcon::warning, title,
                                               session.shownText (NEEDS_TRANS ("Update FAILED !")) + "\n\n" +
                                                   result.failureText (lookup) + "\n" + explanation + "\n\n" +
                                                   result.summaryText (lookup));
            break;
        }

        case UpdateOutcome::quietEnd:
            break;
    }
}
} // namespace zelvo

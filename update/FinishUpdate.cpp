#include "update/FinishUpdate.h"

#include "device/DeviceErrorText.h"

namespace zelvo
{
void finishUpdate (ChainSession& session, UpdateOutcome outcome, UpdateTexts& texts, bool manual)
{
    switch (outcome)
    {
        case UpdateOutcome::finished:
            session.printToConsole ("Update finished !");
            session.seams.prompts.showMessage (MessageIcon::information, "Zelvo Update Tool",
                                               "Update finished !\n\n" + texts.summaryText);
            break;

        case UpdateOutcome::failed:
        {
            const auto libraryText = printDeviceError (session);

            // Only a failed call to the devices is explained by the library's last words; the
            // tool's own refusals would otherwise borrow an older, unrelated text.
            if (texts.failure.kind == FailureKind::deviceCall && texts.failure.cause.isEmpty())
                texts.failure.cause = libraryText;

            session.printToConsole ("Update FAILED !");
            session.printToConsole (texts.failureText);

            // Right after the failure lines, so that a long summary cannot push them out of the box.
            const auto explanation = failureExplanation (texts.failure, manual, session.numDevices);
            session.seams.prompts.showMessage (MessageIcon::warning, "Zelvo Update Tool",
                                               "Update FAILED !\n\n" + texts.failureText + "\n" + explanation + "\n\n" +
                                                   texts.summaryText);
            break;
        }

        case UpdateOutcome::quietEnd:
            break;
    }
}
} // namespace zelvo

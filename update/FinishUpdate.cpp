#include "update/FinishUpdate.h"

#include "device/DeviceErrorText.h"

namespace zelvo
{
void finishUpdate (ChainSession& session, UpdateOutcome outcome, const UpdateTexts& texts)
{
    switch (outcome)
    {
        case UpdateOutcome::finished:
            session.printToConsole ("Update finished !");
            session.seams.prompts.showMessage (MessageIcon::information, "Zelvo Update Tool",
                                               "Update finished !\n\n" + texts.summaryText);
            break;

        case UpdateOutcome::failed:
            printDeviceError (session);
            session.printToConsole ("Update FAILED !");
            session.printToConsole (texts.failureText);
            session.seams.prompts.showMessage (MessageIcon::warning, "Zelvo Update Tool",
                                               "Update FAILED !\n\n" + texts.failureText + "\n\n" + texts.summaryText);
            break;

        case UpdateOutcome::quietEnd:
            break;
    }
}
} // namespace zelvo

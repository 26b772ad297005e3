#include "report/ReportStarter.h"

#include "device/SpeakerPower.h"
#include "report/ReportEndpoint.h"
#include "report/ReportJob.h"
#include "report/UserInputBlock.h"

namespace zelvo
{
ReportResult startReport (ChainSession& session, bool saveOnly)
{
    session.printToConsole ("Sending Report");

    const auto userInputBlock = buildUserInputBlock (session.seams.prompts.askContactDetails());

    if (!powerUpOrSay (session, 1))
        return {};

    if (session.device().refreshData (session.handle, 0) != 0)
    {
        session.printToConsole ("Failed to refresh data");
        return {};
    }

    // Read here, on the calling thread, and handed to the job.
    auto endpoint = session.seams.settings.getSetting (ReportEndpoint::settingsKey).trim();

    if (endpoint.isEmpty())
        endpoint = ReportEndpoint::defaultUrl;

    ReportJob job (session, saveOnly, userInputBlock, endpoint);
    session.seams.jobs.runJob (session.shownText (NEEDS_TRANS ("Creating Report")), job);

    // The box speaks the session's language; the result keeps the English message for the command line.
    const auto icon = job.sendFailed || job.saveFailed ? MessageIcon::warning : MessageIcon::information;
    session.seams.prompts.showMessage (icon, session.shownText (NEEDS_TRANS ("Zelvo Update Tool")),
                                       reportMessage (job.outcome, session.textLookup));
    return {true, job.sent, job.saved, job.whyNotSent, job.resultMessage, job.outcome};
}
} // namespace zelvo

/*
 * Turns a report's outcome into the text of the closing box, passing each phrase through the
 * lookup and filling its placeholders. reportMessage checks the outcome's flags in a fixed order:
 * library failure, then sent, then save-only, then not sent. Only in that last case does it call
 * notSentText, which puts the reason into the middle of the message in the same lookup.
 */
#include "report/ReportMessage.h"

namespace zelvo
{
juce::String notSentText (const NotSentReason& reason, const TextLookup& lookup)
{
    using Kind = NotSentReason::Kind;

    // Each kind fills its own placeholders from the reason. words feeds noAnswer, serverStatus and
    // notConfirmed. status feeds serverStatus and tooManyRedirects; for tooManyRedirects it holds
    // the count, so 5 gives "more than 5 times".
    switch (reason.kind)
    {
        case Kind::none:
            break;
        case Kind::addressNotPermitted:
            return textOf (lookup, NEEDS_TRANS ("The report address is not one a report may go to (https, or plain "
                                                "http to this computer only)"));
        case Kind::redirectNotPermitted:
            return textOf (lookup, NEEDS_TRANS ("The server sent the report on to an address it may not go to"));
        case Kind::noAnswer:
            return textOf (lookup, NEEDS_TRANS ("No answer from the server: {failure}"), {{"failure", reason.words}});
        case Kind::serverStatus:
            // An empty status-line reason drops the {reason} part, so a bare 404 reads "The server
            // answered 404" with no trailing word.
            return reason.words.isNotEmpty()
                       ? textOf (lookup, NEEDS_TRANS ("The server answered {status} {reason}"),
                                 {{"status", juce::String (reason.status)}, {"reason", reason.words}})
                       : textOf (lookup, NEEDS_TRANS ("The server answered {status}"),
                                 {{"status", juce::String (reason.status)}});
        case Kind::emptyReply:
            return textOf (lookup, NEEDS_TRANS ("The server's reply was empty"));
        case Kind::notConfirmed:
            return textOf (lookup, NEEDS_TRANS ("The server's reply did not confirm the report: \"{reply}\""),
                           {{"reply", reason.words}});
        case Kind::tooManyRedirects:
            return textOf (lookup, NEEDS_TRANS ("The server sent the report on more than {count} times"),
                           {{"count", juce::String (reason.status)}});
    }

    // Reached only for Kind::none; the empty text tells the caller there is no reason to show.
    return {};
}

juce::String reportMessage (const ReportOutcome& outcome, const TextLookup& lookup)
{
    // The flags are checked in this order, so libraryReportFailed wins over every other flag and
    // sent wins over saveOnly and saveFailed. Only these first two messages end with a newline.
    if (outcome.libraryReportFailed)
        return textOf (lookup, NEEDS_TRANS ("Error getting report")) + "\n";

    if (outcome.sent)
        return textOf (lookup, NEEDS_TRANS ("Your system report has been sent to the Zelvo Audio support team.")) +
               "\n";

    const juce::String path = outcome.path;

    // A report that was not sent says why before it says where its copy is.
    if (outcome.saveOnly)
        return outcome.saveFailed
                   ? textOf (lookup, NEEDS_TRANS ("The report could not be saved on your desktop:\n{path}"),
                             {{"path", path}})
                   : textOf (lookup, NEEDS_TRANS ("The report has been saved on your desktop:\n{path}"),
                             {{"path", path}});

    // whyNotSent is read only here. For kind none the {why} slot is empty, and the message then
    // holds four newlines in a row.
    const auto why = notSentText (outcome.whyNotSent, lookup);
    return outcome.saveFailed
               ? textOf (lookup,
                         NEEDS_TRANS ("Failed to send report !\n\n{why}\n\nIt could not be saved on your desktop "
                                      "either:\n{path}"),
                         {{"why", why}, {"path", path}})
               : textOf (lookup,
                         NEEDS_TRANS ("Failed to send report !\n\n{why}\n\nIt has been saved on your desktop:\n{path}"),
                         {{"why", why}, {"path", path}});
}
} // namespace zelvo

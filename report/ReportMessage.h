#pragma once

#include "core/TextTemplate.h"

#include <juce_core/juce_core.h>

namespace zelvo
{
/** Why a report that was to be sent was not, as values: the kind, and the words of the other
    side (the connection's failure, the server's status line or its reply), which are shown as
    they come. */
struct NotSentReason
{
    enum class Kind
    {
        none,                ///< the report was sent, or was not to be sent
        addressNotPermitted, ///< the endpoint is not one a report may go to
        redirectNotPermitted,
        noAnswer,        ///< words: the connection's failure
        serverStatus,    ///< status, and words: the status line's reason (may be empty)
        emptyReply,      ///< a 2xx answer without a text
        notConfirmed,    ///< words: the reply, quoted
        tooManyRedirects ///< status: how many redirects were followed
    };

    Kind kind = Kind::none;
    int status = 0;
    juce::String words;
};

/** The reason in one line, through the lookup; empty for none. */
juce::String notSentText (const NotSentReason& reason, const TextLookup& lookup);

/** How a report ended, as values, for the box that tells the user. */
struct ReportOutcome
{
    bool libraryReportFailed = false; ///< the library's report could not be fetched: nothing more was done
    bool saveOnly = false;
    bool sent = false;
    bool saveFailed = false; ///< the desktop copy could not be written
    NotSentReason whyNotSent;
    juce::String path; ///< the desktop copy's full path
};

/** The text of the box that closes a report, through the lookup; with asEnglish, the text the
    command line and the log have always shown. */
juce::String reportMessage (const ReportOutcome& outcome, const TextLookup& lookup);
} // namespace zelvo

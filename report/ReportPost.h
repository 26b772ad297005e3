#pragma once

#include "report/ReportMessage.h"

#include <juce_core/juce_core.h>

namespace zelvo
{
/** What became of a report sent to the endpoint. */
struct ReportDelivery
{
    /** True only for an answer with a 2xx status whose text confirms the report. */
    bool sent = false;

    /** The text of the last answer, empty when none came. */
    juce::String reply;

    /** Why the report was not sent, in the connection's or the server's words, on one line,
        in English (the log, the command line); empty when it was sent. */
    juce::String whyNotSent;

    /** The same reason as values, for the window's language. */
    NotSentReason reason;
};

/** Posts the report's UTF-8 bytes as the request body, adding no header of its own, and says
    whether the endpoint took it (see replyConfirmsReport). The endpoint's query, if any, stays in
    the URL; the body is the report alone. Only permitted endpoints are contacted, redirects
    included (at most five are followed, their Location found wherever it stands among the
    headers, in any letter case); a plain-http loopback endpoint is never sent through a proxy.
    The whole exchange, redirects included, ends within timeoutMs of the first connection, and at
    most maxReplyBytes of a reply are read. Blocks the calling thread. */
ReportDelivery postReport (const juce::String& endpoint, const juce::String& report, int timeoutMs);

/** A report counts as sent only when the server answered with a 2xx status and its text holds
    "success" in any letter case, but not "unsuccess": an error page that happens to hold the
    word is no confirmation. */
bool replyConfirmsReport (int status, const juce::String& reply);

/** The most of a reply that is read; the word that confirms a report is near its start. */
constexpr int maxReplyBytes = 64 * 1024;
} // namespace zelvo

#pragma once

#include <juce_core/juce_core.h>

namespace zelvo
{
/** Posts the report's UTF-8 bytes as the request body, adding no header of its own, and
    returns the reply text. The endpoint's query, if any, stays in the URL; the body is the
    report alone. Only permitted endpoints are contacted, redirects included (at most five are
    followed, their Location found wherever it stands among the headers, in any letter case);
    a plain-http loopback endpoint is never sent through a proxy. The whole exchange,
    redirects included, ends within timeoutMs of the first connection, and at most
    maxReplyBytes of a reply are read. Empty when nothing came back: not permitted, refused,
    timed out, too many redirects. Blocks the calling thread. */
juce::String postReport (const juce::String& endpoint, const juce::String& report, int timeoutMs);

/** The most of a reply that is read; the word that confirms a report is near its start. */
constexpr int maxReplyBytes = 64 * 1024;
} // namespace zelvo

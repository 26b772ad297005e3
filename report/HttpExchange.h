#pragma once

#include <juce_core/juce_core.h>

#include <chrono>

namespace zelvo
{
/** What one HTTP request brought back. */
struct HttpAnswer
{
    /** False when no answer came in time: refused, no server, timed out. */
    bool answered = false;
    int status = 0;

    /** The words after the status number in the status line ("Internal Server Error"). */
    juce::String reason;

    /** Why no answer came, in the connection's own words; empty once answered. */
    juce::String failure;

    /** The response headers, read as headers whatever their order: names compare without
        regard to case, a repeated name's values are joined with ",". */
    juce::StringPairArray headers;

    /** The reply text, at most maxReplyBytes of it; left unread for a redirect. */
    juce::String body;
};

using ExchangeDeadline = std::chrono::steady_clock::time_point;

/** 301, 302, 303, 307 and 308: the statuses whose Location is followed. */
bool isRedirect (int status);

/** 307 and 308 repeat the POST, the other redirects go on with a GET (as browsers and the
    framework's own redirect following do). */
bool redirectKeepsPost (int status);

/** The answer's Location when it is a redirect that names one, else empty. */
juce::String redirectLocation (const HttpAnswer& answer);

/** Sends one request to url and follows no redirect: a POST of body when there is one, else a
    GET, with the framework's form content type and no other header of the tool's own. The
    exchange is given up (not answered) when the deadline passes before it is over. A plain-http
    url goes to its host directly, never through a proxy: plain http is only permitted to the
    loopback host. Blocks the calling thread. */
HttpAnswer exchangeOnce (const juce::String& url, const juce::MemoryBlock* body, ExchangeDeadline deadline);

/** An exchange that brought no answer, and why. */
HttpAnswer failedExchange (const juce::String& why);

/** Why an exchange still under way at its deadline was given up. */
constexpr const char* timeLimitPassed = "No complete answer within the time limit";

/** Milliseconds left until the deadline, at least 1. */
int remainingMs (ExchangeDeadline deadline);
} // namespace zelvo

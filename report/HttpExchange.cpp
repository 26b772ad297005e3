/*
 * Helpers shared by both platform versions of exchangeOnce: which statuses redirect and where to,
 * an unanswered exchange with its reason, and the milliseconds left until a deadline.
 */
#include "report/HttpExchange.h"

namespace zelvo
{
bool isRedirect (int status)
{
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

bool redirectKeepsPost (int status)
{
    return status == 307 || status == 308;
}

juce::String redirectLocation (const HttpAnswer& answer)
{
    return isRedirect (answer.status) ? answer.headers.getValue ("Location", {}).trim() : juce::String();
}

HttpAnswer failedExchange (const juce::String& why)
{
    HttpAnswer answer;
    answer.failure = why;
    return answer;
}

int remainingMs (ExchangeDeadline deadline)
{
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds> (deadline - std::chrono::steady_clock::now());
    // An overdue deadline gives a negative count, clamped to 1 so a caller never passes 0, which
    // libcurl's CURLOPT_TIMEOUT_MS reads as no limit.
    return (int) juce::jmax ((long long) 1, (long long) left.count());
}
} // namespace zelvo

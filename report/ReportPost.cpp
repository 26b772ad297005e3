#include "report/ReportPost.h"

#include "report/HttpExchange.h"
#include "report/ReportEndpoint.h"

namespace zelvo
{
namespace
{
constexpr int maxRedirects = 5;

/** The URL exactly as written, query included. A lone trailing '?' carries nothing and is left off. */
juce::String requestUrl (const juce::String& target)
{
    return target.endsWithChar ('?') ? target.dropLastCharacters (1) : target;
}
} // namespace

juce::String postReport (const juce::String& endpoint, const juce::String& report, int timeoutMs)
{
    const juce::MemoryBlock body (report.toRawUTF8(), report.getNumBytesAsUTF8());
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds (timeoutMs);
    auto target = endpoint;
    auto post = true;

    // Redirects are followed here, not by the HTTP client, so that each target is checked
    // before it is contacted.
    for (int redirects = 0; redirects <= maxRedirects; ++redirects)
    {
        if (!ReportEndpoint::isPermitted (target))
            return {};

        const auto answer = exchangeOnce (requestUrl (target), post ? &body : nullptr, deadline);

        if (!answer.answered)
            return {};

        const auto location = redirectLocation (answer);

        if (location.isEmpty())
            return answer.body;

        target = ReportEndpoint::resolveLocation (target, location);
        post = post && redirectKeepsPost (answer.status);
    }

    return {};
}
} // namespace zelvo

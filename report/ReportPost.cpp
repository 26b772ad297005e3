#include "report/ReportPost.h"

#include "report/HttpExchange.h"
#include "report/ReportEndpoint.h"
#include "report/UserInputBlock.h"

namespace zelvo
{
namespace
{
constexpr int maxRedirects = 5;

/** The most of a server's text that the reason for a failed send quotes. */
constexpr int maxQuotedCharacters = 120;

/** The URL exactly as written, query included. A lone trailing '?' carries nothing and is left off. */
juce::String requestUrl (const juce::String& target)
{
    return target.endsWithChar ('?') ? target.dropLastCharacters (1) : target;
}

/** Text from the other side, fit for one line of a box or a terminal: no control character,
    white space squeezed, cut short when long. */
juce::String quoted (const juce::String& text)
{
    auto words = juce::StringArray::fromTokens (oneLineField (text), " ", "");
    words.removeEmptyStrings();
    const auto oneLine = words.joinIntoString (" ");
    return oneLine.length() > maxQuotedCharacters ? oneLine.substring (0, maxQuotedCharacters).trimEnd() + "..."
                                                  : oneLine;
}

ReportDelivery notSent (NotSentReason::Kind kind, int status = 0, const juce::String& words = {},
                        const juce::String& reply = {})
{
    const NotSentReason reason{kind, status, words};
    return {false, reply, notSentText (reason, asEnglish), reason};
}

/** The verdict on the answer that ended the exchange. */
ReportDelivery verdictOn (const HttpAnswer& answer)
{
    if (replyConfirmsReport (answer.status, answer.body))
        return {true, answer.body, {}, {}};

    if (answer.status < 200 || answer.status > 299)
        return notSent (NotSentReason::Kind::serverStatus, answer.status, quoted (answer.reason), answer.body);

    const auto text = quoted (answer.body);
    return text.isEmpty() ? notSent (NotSentReason::Kind::emptyReply, 0, {}, answer.body)
                          : notSent (NotSentReason::Kind::notConfirmed, 0, text, answer.body);
}
} // namespace

bool replyConfirmsReport (int status, const juce::String& reply)
{
    return status >= 200 && status <= 299 && reply.containsIgnoreCase ("success") &&
           !reply.containsIgnoreCase ("unsuccess");
}

ReportDelivery postReport (const juce::String& endpoint, const juce::String& report, int timeoutMs)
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
            return notSent (redirects == 0 ? NotSentReason::Kind::addressNotPermitted
                                           : NotSentReason::Kind::redirectNotPermitted);

        const auto answer = exchangeOnce (requestUrl (target), post ? &body : nullptr, deadline);

        if (!answer.answered)
            return notSent (NotSentReason::Kind::noAnswer, 0, quoted (answer.failure));

        const auto location = redirectLocation (answer);

        if (location.isEmpty())
            return verdictOn (answer);

        target = ReportEndpoint::resolveLocation (target, location);
        post = post && redirectKeepsPost (answer.status);
    }

    return notSent (NotSentReason::Kind::tooManyRedirects, maxRedirects);
}
} // namespace zelvo

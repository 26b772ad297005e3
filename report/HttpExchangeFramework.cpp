// Windows: the framework's stream over WinINet, which hands over the raw response headers whole.
#include "report/HttpExchange.h"

#if JUCE_WINDOWS

#include "report/ReportPost.h"

#include <condition_variable>
#include <mutex>
#include <thread>

namespace zelvo
{
namespace
{
/** Cancels the stream in flight once the deadline has passed: the framework's own time-out only
    catches a transfer that stalls, not one that trickles. */
class StreamDeadline final
{
public:
    StreamDeadline (juce::WebInputStream& streamToWatch, ExchangeDeadline deadlineToKeep)
        : stream (streamToWatch)
        , deadline (deadlineToKeep)
        , watcher ([this] { watch(); })
    {
    }

    ~StreamDeadline()
    {
        {
            const std::lock_guard<std::mutex> lock (mutex);
            finished = true;
        }

        wake.notify_all();
        watcher.join();
    }

    bool hasExpired()
    {
        const std::lock_guard<std::mutex> lock (mutex);
        return expired;
    }

private:
    void watch()
    {
        std::unique_lock<std::mutex> lock (mutex);

        if (wake.wait_until (lock, deadline, [this] { return finished; }))
            return;

        expired = true;
        stream.cancel();
    }

    juce::WebInputStream& stream;
    const ExchangeDeadline deadline;
    std::mutex mutex;
    std::condition_variable wake;
    bool finished = false, expired = false;
    std::thread watcher;
};

/** The framework splits each header line at ": " only, so a line written "Name:value" arrives as
    a name without a value; such lines are split at their first colon here. */
juce::StringPairArray headersOf (const juce::StringPairArray& parsed)
{
    juce::StringPairArray headers;

    for (int i = 0; i < parsed.size(); ++i)
    {
        auto name = parsed.getAllKeys()[i];
        auto value = parsed.getAllValues()[i];

        if (value.isEmpty() && name.containsChar (':'))
        {
            value = name.fromFirstOccurrenceOf (":", false, false);
            name = name.upToFirstOccurrenceOf (":", false, false);
        }

        headers.set (name.trim(), value.trim());
    }

    return headers;
}

/** The reply body, at most maxReplyBytes of it, read until it ends or the deadline passes. */
juce::String readReply (juce::WebInputStream& stream, StreamDeadline& deadline)
{
    juce::MemoryBlock reply;

    // Small reads: a read returns once a few bytes came, so the deadline is looked at often even
    // where a read in progress cannot be cancelled (some WinINet implementations wait for the
    // whole buffer).
    char chunk[64];

    while (reply.getSize() < (size_t) maxReplyBytes && !deadline.hasExpired())
    {
        const auto wanted = juce::jmin ((int) sizeof (chunk), maxReplyBytes - (int) reply.getSize());
        const auto got = stream.read (chunk, wanted);

        if (got <= 0)
            break;

        reply.append (chunk, (size_t) got);
    }

    return juce::String::createStringFromData (reply.getData(), (int) reply.getSize());
}
} // namespace

HttpAnswer exchangeOnce (const juce::String& url, const juce::MemoryBlock* body, ExchangeDeadline deadline)
{
    auto request = juce::URL::createWithoutParsing (url);

    if (body != nullptr)
        request = request.withPOSTData (*body);

    // Not "parameters in the POST data": that would put the query in front of the report.
    juce::WebInputStream stream (request, false);
    stream.withConnectionTimeout (remainingMs (deadline)).withNumRedirectsToFollow (0);

    HttpAnswer answer;

    {
        StreamDeadline watch (stream, deadline);

        if (!stream.connect (nullptr))
            return failedExchange (watch.hasExpired() ? juce::String (timeLimitPassed)
                                                      : juce::String ("No connection to the server could be made"));

        answer.status = stream.getStatusCode();
        answer.headers = headersOf (stream.getResponseHeaders());

        if (redirectLocation (answer).isEmpty())
            answer.body = readReply (stream, watch);

        if (watch.hasExpired())
            return failedExchange (timeLimitPassed);
    }

    answer.answered = true;
    return answer;
}
} // namespace zelvo

#endif

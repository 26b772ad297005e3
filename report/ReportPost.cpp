#include "report/ReportPost.h"

#include "report/ReportEndpoint.h"

#include <condition_variable>
#include <mutex>
#include <thread>

namespace zelvo
{
namespace
{
constexpr int maxRedirects = 5;

bool isRedirect (int status)
{
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

// As the framework's own redirect following does: 307 and 308 repeat the POST, the others
// continue with a GET.
bool keepsPost (int status)
{
    return status == 307 || status == 308;
}

/** Cancels the stream in flight once the deadline has passed: the framework's own time-out only
    catches a transfer that stalls, not one that trickles. */
class ExchangeDeadline final
{
public:
    explicit ExchangeDeadline (int timeoutMs)
        : deadline (std::chrono::steady_clock::now() + std::chrono::milliseconds (timeoutMs))
        , watcher ([this] { watch(); })
    {
    }

    ~ExchangeDeadline()
    {
        {
            const std::lock_guard<std::mutex> lock (mutex);
            finished = true;
        }

        wake.notify_all();
        watcher.join();
    }

    /** The stream that the deadline cancels from now on; nullptr for none. False when the
        deadline has already passed. */
    bool watch (juce::WebInputStream* stream)
    {
        const std::lock_guard<std::mutex> lock (mutex);
        current = stream;
        return !expired;
    }

    bool hasExpired()
    {
        const std::lock_guard<std::mutex> lock (mutex);
        return expired;
    }

    /** What is left of the time, at least 1 ms. */
    int remainingMs() const
    {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds> (deadline - std::chrono::steady_clock::now());
        return (int) juce::jmax ((long long) 1, (long long) left.count());
    }

private:
    void watch()
    {
        std::unique_lock<std::mutex> lock (mutex);

        if (wake.wait_until (lock, deadline, [this] { return finished; }))
            return;

        expired = true;

        if (current != nullptr)
            current->cancel();
    }

    const std::chrono::steady_clock::time_point deadline;
    std::mutex mutex;
    std::condition_variable wake;
    juce::WebInputStream* current = nullptr;
    bool finished = false, expired = false;
    std::thread watcher;
};

/** libcurl takes its proxy from the environment (http_proxy) and the framework offers no way to
    set it per request, so the loopback hosts are added to the environment's exemption list
    once, before the first report to one of them: a report to this very machine must not travel
    in clear text through a proxy. (Windows' own proxy settings always bypass loopback.) */
void neverProxyLoopback()
{
#if !JUCE_WINDOWS
    static std::once_flag once;

    std::call_once (once,
                    []
                    {
                        for (const char* name : {"no_proxy", "NO_PROXY"})
                        {
                            auto list = juce::SystemStats::getEnvironmentVariable (name, {});
                            list << (list.isEmpty() ? "" : ",") << "127.0.0.1,localhost,::1";
                            ::setenv (name, list.toRawUTF8(), 1);
                        }
                    });
#endif
}

/** The reply body, at most maxReplyBytes of it, read until it ends or the deadline passes. */
juce::String readReply (juce::WebInputStream& stream, ExchangeDeadline& deadline)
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

    if (deadline.hasExpired())
        return {};

    return juce::String::createStringFromData (reply.getData(), (int) reply.getSize());
}

/** The URL exactly as written, query included: parsing it into parameters would move them
    into the body of a POST. A lone trailing '?' carries nothing and is left off. */
juce::URL unparsedUrl (const juce::String& target)
{
    return juce::URL::createWithoutParsing (target.endsWithChar ('?') ? target.dropLastCharacters (1) : target);
}
} // namespace

juce::String postReport (const juce::String& endpoint, const juce::String& report, int timeoutMs)
{
    const juce::MemoryBlock body (report.toRawUTF8(), report.getNumBytesAsUTF8());
    auto target = endpoint;
    auto post = true;
    ExchangeDeadline deadline (timeoutMs);

    // Redirects are followed here, not by the framework, so that each target is checked
    // before it is contacted.
    for (int redirects = 0; redirects <= maxRedirects; ++redirects)
    {
        if (!ReportEndpoint::isPermitted (target))
            return {};

        if (target.startsWithIgnoreCase ("http:"))
            neverProxyLoopback();

        auto url = unparsedUrl (target);

        if (post)
            url = url.withPOSTData (body);

        // Not "parameters in the POST data": that would put the query in front of the report.
        juce::WebInputStream stream (url, false);
        stream.withConnectionTimeout (deadline.remainingMs()).withNumRedirectsToFollow (0);

        if (!deadline.watch (&stream))
            return {};

        const auto connected = stream.connect (nullptr);
        const auto status = connected ? stream.getStatusCode() : 0;
        const auto location = connected ? stream.getResponseHeaders().getValue ("Location", {}).trim() : juce::String();
        const auto reply = connected && !(isRedirect (status) && location.isNotEmpty()) ? readReply (stream, deadline)
                                                                                        : juce::String();
        deadline.watch (nullptr);

        if (!connected || deadline.hasExpired())
            return {};

        if (!isRedirect (status) || location.isEmpty())
            return reply;

        target = ReportEndpoint::resolveLocation (target, location);
        post = post && keepsPost (status);
    }

    return {};
}
} // namespace zelvo

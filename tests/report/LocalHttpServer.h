#pragma once

#include <juce_core/juce_core.h>

#include <atomic>
#include <functional>
#include <vector>

namespace zelvo
{
/** One request as it arrived on the wire. */
struct ReceivedRequest
{
    juce::String requestLine, method, target;
    juce::StringPairArray headers;
    juce::StringArray headerNames;
    juce::MemoryBlock body;
};

/** What the server sends back; a silent reply sends nothing and holds the connection open. */
struct ServerReply
{
    int status = 200;
    juce::String reason = "Reply"; // the status line's words after the status
    juce::String body;
    juce::String extraHeaders;   // complete lines, each ending in "\r\n", after the server's own
    juce::String leadingHeaders; // the same, right after the status line, before the server's own
    bool silent = false;

    /** When set, the body is sent in pieces instead: piece (n) for n = 0, 1, ... with
        pieceIntervalMs between them, until it returns empty text, the client goes away or the
        server is destroyed. contentLength is announced when not negative. */
    std::function<juce::String (int)> piece;
    int pieceIntervalMs = 0;
    juce::int64 contentLength = -1;
};

/** A small HTTP/1.1 server on a loopback address and a free port, serving one connection at
    a time until it is destroyed. */
class LocalHttpServer final : private juce::Thread
{
public:
    using Handler = std::function<ServerReply (const ReceivedRequest&)>;

    explicit LocalHttpServer (Handler handlerToUse, juce::String hostToUse = "127.0.0.1");
    ~LocalHttpServer() override;

    /** http://{host}:{port}{pathAndQuery} */
    juce::String url (const juce::String& pathAndQuery) const;

    std::vector<ReceivedRequest> getRequests() const;

    /** The body bytes of piecewise replies that the system took from the server so far. */
    juce::int64 getPieceBytesSent() const noexcept { return pieceBytesSent; }

    /** A loopback port on which nothing listens. */
    static int findClosedPort();

private:
    void run() override;
    void serve (juce::StreamingSocket& connection);
    void sendPieces (juce::StreamingSocket& connection, const ServerReply& reply);

    Handler handler;
    const juce::String host;
    juce::StreamingSocket listener;
    int port = 0;
    juce::CriticalSection lock;
    std::vector<ReceivedRequest> requests;
    std::atomic<juce::int64> pieceBytesSent{0};
};
} // namespace zelvo

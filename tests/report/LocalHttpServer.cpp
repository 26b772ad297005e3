/*
 * A small HTTP server for tests. The constructor binds a listener to a system-chosen port on the
 * given host and starts a thread whose run loop takes one connection at a time and hands it to
 * serve. serve reads the head and the body announced by Content-Length, builds a ReceivedRequest,
 * asks the handler for a ServerReply, and stores the request under the lock for getRequests. It
 * then holds the connection silently, streams pieces through sendPieces, or sends one complete
 * reply. The destructor wakes any wait and closes the listener so the thread can leave.
 */
#include "LocalHttpServer.h"

#include <csignal>

namespace zelvo
{
namespace
{
// Bounds each wait for incoming bytes, so a client that stops sending ends that request after 5 s.
constexpr int readTimeoutMs = 5000;

bool readMore (juce::StreamingSocket& connection, juce::MemoryBlock& data)
{
    // Any result but 1 is a timeout or an error, and either one stops reading.
    if (connection.waitUntilReady (true, readTimeoutMs) != 1)
        return false;

    char chunk[4096];
    const auto got = connection.read (chunk, (int) sizeof (chunk), false);

    if (got <= 0)
        return false;

    data.append (chunk, (size_t) got);
    return true;
}

void sendText (juce::StreamingSocket& connection, const juce::String& text)
{
    connection.write (text.toRawUTF8(), (int) text.getNumBytesAsUTF8());
}
} // namespace

LocalHttpServer::LocalHttpServer (Handler handlerToUse, juce::String hostToUse)
    : juce::Thread ("local http server")
    , handler (std::move (handlerToUse))
    , host (std::move (hostToUse))
{
#ifdef SIGPIPE
    // A client that hangs up in the middle of a long reply must not end the test process.
    std::signal (SIGPIPE, SIG_IGN);
#endif

    listener.createListener (0, host);
    // Port 0 lets the system pick a free port, which is read back here for url().
    port = listener.getBoundPort();
    startThread();
}

LocalHttpServer::~LocalHttpServer()
{
    signalThreadShouldExit();
    // notify wakes a silent or piece-interval wait, and closing the listener releases
    // waitForNextConnection. Together they let the thread see the exit flag within stopThread's 10
    // s limit.
    notify();
    listener.close();
    stopThread (10000);
}

juce::String LocalHttpServer::url (const juce::String& pathAndQuery) const
{
    return "http://" + host + ":" + juce::String (port) + pathAndQuery;
}

std::vector<ReceivedRequest> LocalHttpServer::getRequests() const
{
    const juce::ScopedLock sl (lock);
    return requests;
}

int LocalHttpServer::findClosedPort()
{
    juce::StreamingSocket probe;
    probe.createListener (0, "127.0.0.1");
    const auto freePort = probe.getBoundPort();
    probe.close();
    return freePort;
}

void LocalHttpServer::run()
{
    while (!threadShouldExit())
    {
        std::unique_ptr<juce::StreamingSocket> connection (listener.waitForNextConnection());

        // A null connection or the exit flag ends the loop, as happens once the destructor has
        // closed the listener.
        if (connection == nullptr || threadShouldExit())
            return;

        serve (*connection);
    }
}

void LocalHttpServer::serve (juce::StreamingSocket& connection)
{
    juce::MemoryBlock data;
    int headerEnd = -1;

    while (headerEnd < 0)
    {
        if (!readMore (connection, data))
            return;

        // Searches the whole buffer again after each read for the blank line that ends the head.
        // Bytes past it stay in data as the start of the body.
        headerEnd = data.toString().indexOf ("\r\n\r\n");
    }

    ReceivedRequest request;
    const auto head = juce::String::fromUTF8 ((const char*) data.getData(), headerEnd);
    // Each of CR and LF is a separate break character, so every CRLF leaves an empty token, and
    // those tokens are removed.
    auto lines = juce::StringArray::fromTokens (head, "\r\n", {});
    lines.removeEmptyStrings();
    request.requestLine = lines[0];
    request.method = request.requestLine.upToFirstOccurrenceOf (" ", false, false);
    // For "POST /x?a=1 HTTP/1.1" this gives method POST and target /x?a=1.
    request.target =
        request.requestLine.fromFirstOccurrenceOf (" ", false, false).upToLastOccurrenceOf (" ", false, false);

    for (int i = 1; i < lines.size(); ++i)
    {
        const auto name = lines[i].upToFirstOccurrenceOf (":", false, false).trim();
        request.headerNames.add (name);
        // A repeated header keeps only its last value in headers, while headerNames keeps every
        // occurrence in arrival order.
        request.headers.set (name, lines[i].fromFirstOccurrenceOf (":", false, false).trim());
    }

    const auto bodyStart = (size_t) headerEnd + 4;
    // Without a Content-Length the body is taken as empty.
    const auto expected = (size_t) request.headers.getValue ("Content-Length", "0").getLargeIntValue();

    if (request.headers.getValue ("Expect", {}).equalsIgnoreCase ("100-continue"))
        sendText (connection, "HTTP/1.1 100 Continue\r\n\r\n");

    // If the client stops early, the loop ends and the body keeps only what arrived.
    while (data.getSize() < bodyStart + expected)
        if (!readMore (connection, data))
            break;

    // Caps the body at Content-Length, so extra bytes from the same read are dropped.
    request.body.append (data.begin() + bodyStart, juce::jmin (expected, data.getSize() - bodyStart));

    const auto reply = handler (request);

    {
        const juce::ScopedLock sl (lock);
        // The request is stored before any reply is sent, so a test sees it even when the reply
        // never comes.
        requests.push_back (request);
    }

    if (reply.silent)
    {
        // wait (-1) returns only on a notify, so the connection stays open without a reply until
        // the destructor runs.
        while (!threadShouldExit())
            wait (-1);

        return;
    }

    if (reply.piece)
    {
        sendPieces (connection, reply);
        return;
    }

    const auto body = reply.body.toRawUTF8();
    sendText (connection, "HTTP/1.1 " + juce::String (reply.status) + " " + reply.reason + "\r\n" +
                              reply.leadingHeaders +
                              "Content-Length: " + juce::String (reply.body.getNumBytesAsUTF8()) +
                              "\r\nConnection: close\r\n" + reply.extraHeaders + "\r\n");
    connection.write (body, (int) reply.body.getNumBytesAsUTF8());
}

void LocalHttpServer::sendPieces (juce::StreamingSocket& connection, const ServerReply& reply)
{
    sendText (connection,
              "HTTP/1.1 " + juce::String (reply.status) + " " + reply.reason + "\r\n" + reply.leadingHeaders +
                  (reply.contentLength >= 0 ? "Content-Length: " + juce::String (reply.contentLength) + "\r\n"
                                            : juce::String()) +
                  "Connection: close\r\n" + reply.extraHeaders + "\r\n");

    for (int n = 0; !threadShouldExit(); ++n)
    {
        const auto text = reply.piece (n);
        const auto size = (int) text.getNumBytesAsUTF8();

        // An empty piece ends the body, and so does a short write once the client has gone.
        if (size == 0 || connection.write (text.toRawUTF8(), size) != size)
            return;

        pieceBytesSent += size;

        // Uses the thread's wait rather than a sleep, so the destructor's notify cuts the interval
        // short.
        if (reply.pieceIntervalMs > 0)
            wait (reply.pieceIntervalMs);
    }
}
} // namespace zelvo

// Linux and the other systems where the framework speaks HTTP through libcurl. The framework's
// own stream is not used here: it drops the first response header (it takes the first line it
// keeps for the status line, which it has already left out), so a redirect whose Location came
// first was never followed.
#include "report/HttpExchange.h"

#if !JUCE_WINDOWS

#include "report/ReportPost.h"

#include <curl/curl.h>

#include <memory>

namespace zelvo
{
namespace
{
struct Transfer
{
    HttpAnswer answer;
    juce::MemoryBlock body;
};

/** One header line as libcurl hands it over, line end included. A status line starts the
    headers afresh: an interim answer (100 Continue) has headers of its own. */
size_t onHeaderLine (char* data, size_t size, size_t count, void* user)
{
    auto& transfer = *static_cast<Transfer*> (user);
    const auto length = size * count;
    const auto line = juce::String::fromUTF8 (data, (int) length).trimEnd();

    if (line.startsWith ("HTTP/"))
    {
        const auto afterVersion = line.fromFirstOccurrenceOf (" ", false, false);
        transfer.answer.status = afterVersion.getIntValue();
        transfer.answer.reason = afterVersion.fromFirstOccurrenceOf (" ", false, false).trim();
        transfer.answer.headers.clear();
    }
    else if (line.containsChar (':'))
    {
        auto& headers = transfer.answer.headers;
        const auto name = line.upToFirstOccurrenceOf (":", false, false).trim();
        const auto value = line.fromFirstOccurrenceOf (":", false, false).trim();
        const auto earlier = headers.getValue (name, {});
        headers.set (name, earlier.isEmpty() ? value : earlier + "," + value);
    }

    return length;
}

/** Keeps at most maxReplyBytes of the reply; stops the transfer there, and at once for a
    redirect, whose text nobody reads. */
size_t onBodyBytes (char* data, size_t size, size_t count, void* user)
{
    auto& transfer = *static_cast<Transfer*> (user);
    const auto length = size * count;

    if (redirectLocation (transfer.answer).isNotEmpty())
        return 0;

    const auto room = (size_t) maxReplyBytes - transfer.body.getSize();
    const auto kept = juce::jmin (room, length);
    transfer.body.append (data, kept);
    return kept == length ? length : 0;
}

struct CurlCleanup
{
    void operator() (CURL* curl) const { curl_easy_cleanup (curl); }
    void operator() (curl_slist* list) const { curl_slist_free_all (list); }
};
} // namespace

HttpAnswer exchangeOnce (const juce::String& url, const juce::MemoryBlock* body, ExchangeDeadline deadline)
{
    const std::unique_ptr<CURL, CurlCleanup> curl (curl_easy_init());

    if (curl == nullptr)
        return failedExchange ("The HTTP client could not be started");

    Transfer transfer;
    char errorText[CURL_ERROR_SIZE] = {};
    const juce::String userAgent = juce::String ("curl/") + curl_version_info (CURLVERSION_NOW)->version;
    const std::unique_ptr<curl_slist, CurlCleanup> headers (
        curl_slist_append (nullptr, "Content-Type: application/x-www-form-urlencoded"));

    curl_easy_setopt (curl.get(), CURLOPT_URL, url.toRawUTF8());
    curl_easy_setopt (curl.get(), CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt (curl.get(), CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt (curl.get(), CURLOPT_USERAGENT, userAgent.toRawUTF8());
    curl_easy_setopt (curl.get(), CURLOPT_TIMEOUT_MS, (long) remainingMs (deadline));
    curl_easy_setopt (curl.get(), CURLOPT_HEADERFUNCTION, onHeaderLine);
    curl_easy_setopt (curl.get(), CURLOPT_HEADERDATA, &transfer);
    curl_easy_setopt (curl.get(), CURLOPT_WRITEFUNCTION, onBodyBytes);
    curl_easy_setopt (curl.get(), CURLOPT_WRITEDATA, &transfer);
    curl_easy_setopt (curl.get(), CURLOPT_ERRORBUFFER, errorText);

    if (url.startsWithIgnoreCase ("http:"))
        curl_easy_setopt (curl.get(), CURLOPT_NOPROXY, "*");

    if (body != nullptr)
    {
        curl_easy_setopt (curl.get(), CURLOPT_POST, 1L);
        curl_easy_setopt (curl.get(), CURLOPT_POSTFIELDS, body->getData());
        curl_easy_setopt (curl.get(), CURLOPT_POSTFIELDSIZE_LARGE, (curl_off_t) body->getSize());
        curl_easy_setopt (curl.get(), CURLOPT_HTTPHEADER, headers.get());
    }

    const auto result = curl_easy_perform (curl.get());

    // A stop of our own (the reply's first 64 KiB are in, or a redirect) still came with an
    // answer; a time-out or a connection that never answered did not.
    if (result != CURLE_OK && result != CURLE_WRITE_ERROR)
        return failedExchange (errorText[0] != 0 ? juce::String (errorText)
                                                 : juce::String (curl_easy_strerror (result)));

    if (transfer.answer.status == 0)
        return failedExchange ("The server sent no HTTP answer");

    if (std::chrono::steady_clock::now() >= deadline)
        return failedExchange (timeLimitPassed);

    transfer.answer.answered = true;
    transfer.answer.body = juce::String::createStringFromData (transfer.body.getData(), (int) transfer.body.getSize());
    return transfer.answer;
}
} // namespace zelvo

#endif

#include "report/ReportPost.h"

#include "report/ReportEndpoint.h"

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
} // namespace

juce::String postReport (const juce::String& endpoint, const juce::String& report, int timeoutMs)
{
    const juce::MemoryBlock body (report.toRawUTF8(), report.getNumBytesAsUTF8());
    auto target = endpoint;
    auto post = true;

    // Redirects are followed here, not by the framework, so that each target is checked
    // before it is contacted.
    for (int redirects = 0; redirects <= maxRedirects; ++redirects)
    {
        if (!ReportEndpoint::isPermitted (target))
            return {};

        juce::URL url (target);

        if (post)
            url = url.withPOSTData (body);

        int status = 0;
        juce::StringPairArray headers;
        const auto handling = post ? juce::URL::ParameterHandling::inPostData : juce::URL::ParameterHandling::inAddress;
        const auto stream = url.createInputStream (juce::URL::InputStreamOptions (handling)
                                                       .withConnectionTimeoutMs (timeoutMs)
                                                       .withNumRedirectsToFollow (0)
                                                       .withStatusCode (&status)
                                                       .withResponseHeaders (&headers));

        if (stream == nullptr)
            return {};

        const auto location = headers.getValue ("Location", {}).trim();

        if (!isRedirect (status) || location.isEmpty())
            return stream->readEntireStreamAsString();

        target = ReportEndpoint::resolveLocation (target, location);
        post = post && keepsPost (status);
    }

    return {};
}

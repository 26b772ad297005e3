/*
 * Decides whether a report may be posted to a URL, and turns a redirect's Location into an
 * absolute URL. splitUrl takes out the lowercased scheme and host and refuses URLs with characters
 * that parsers read differently; isPermitted then allows https, or plain http to a loopback host.
 * resolveLocation handles absolute, scheme-relative, root-relative and path-relative locations,
 * using originOf for the base's scheme and authority.
 */
#include "report/ReportEndpoint.h"

namespace zelvo
{
namespace
{
struct UrlParts
{
    juce::String scheme, host;
};

// Anything that URL parsers read differently (spaces, control characters, backslashes) is
// refused outright rather than guessed at.
bool hasAmbiguousCharacters (const juce::String& url)
{
    for (auto c : url)
        if (c <= 0x20 || c == 0x7f || c == '\\')
            return true;

    return false;
}

std::optional<UrlParts> splitUrl (const juce::String& url)
{
    const auto schemeEnd = url.indexOf ("://");

    // A url without "://", or with nothing before it, is refused, as is any url with a character
    // hasAmbiguousCharacters rejects.
    if (schemeEnd <= 0 || hasAmbiguousCharacters (url))
        return std::nullopt;

    auto authority = url.substring (schemeEnd + 3);
    authority = authority.upToFirstOccurrenceOf ("/", false, false)
                    .upToFirstOccurrenceOf ("?", false, false)
                    .upToFirstOccurrenceOf ("#", false, false);
    authority = authority.fromLastOccurrenceOf ("@", false, false);

    juce::String host;

    if (authority.startsWithChar ('['))
    {
        if (!authority.containsChar (']'))
            return std::nullopt;

        // An IPv6 host keeps its brackets, which is why isPermitted compares with "[::1]"; a port
        // after "]" is dropped.
        host = authority.upToFirstOccurrenceOf ("]", true, false);
    }
    else
    {
        // The host ends at the first colon, so "localhost:8080" yields "localhost".
        host = authority.upToFirstOccurrenceOf (":", false, false);
    }

    if (host.isEmpty())
        return std::nullopt;

    return UrlParts{url.substring (0, schemeEnd).toLowerCase(), host.toLowerCase()};
}

bool hasScheme (const juce::String& location)
{
    const auto colon = location.indexOfChar (':');

    if (colon <= 0 || !juce::CharacterFunctions::isLetter (location[0]))
        return false;

    return location.substring (0, colon).containsOnly (
        "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789+.-");
}

juce::String originOf (const juce::String& url)
{
    const auto schemeEnd = url.indexOf ("://");
    const auto rest = url.substring (schemeEnd + 3);
    const auto authorityLength = rest.indexOfAnyOf ("/?#");
    return url.substring (0, schemeEnd + 3) + (authorityLength < 0 ? rest : rest.substring (0, authorityLength));
}
} // namespace

bool ReportEndpoint::isPermitted (const juce::String& url)
{
    const auto parts = splitUrl (url);

    if (!parts.has_value())
        return false;

    if (parts->scheme == "https")
        return true;

    return parts->scheme == "http" &&
           (parts->host == "127.0.0.1" || parts->host == "[::1]" || parts->host == "localhost");
}

juce::String ReportEndpoint::resolveLocation (const juce::String& base, const juce::String& location)
{
    if (hasScheme (location))
        return location;

    if (location.startsWith ("//"))
        return base.upToFirstOccurrenceOf ("://", false, false) + ":" + location;

    const auto origin = originOf (base);

    if (location.startsWithChar ('/'))
        return origin + location;

    auto basePath = base.substring (origin.length());
    basePath = basePath.upToFirstOccurrenceOf ("?", false, false).upToFirstOccurrenceOf ("#", false, false);

    if (basePath.isEmpty())
        basePath = "/";

    if (location.isEmpty())
        return origin + basePath;

    return origin + basePath.upToLastOccurrenceOf ("/", true, false) + location;
}
} // namespace zelvo

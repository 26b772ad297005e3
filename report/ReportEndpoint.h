#pragma once

#include <juce_core/juce_core.h>

namespace zelvo
{
/** Where the report is posted, and which addresses it may ever go to. */
struct ReportEndpoint final
{
    /** The maker's endpoint, used when the settings name none. */
    static constexpr const char* defaultUrl = "https://support.zelvo-audio.example/SendReport.php?";

    /** The settings key that overrides the endpoint (service and testing); the tool never writes it. */
    static constexpr const char* settingsKey = "REPORT_ENDPOINT";

    /** True when a report may be sent to this URL: https to any host, plain http only to a
        loopback host (127.0.0.1, ::1, localhost). */
    static bool isPermitted (const juce::String& url);

    /** The absolute URL a Location header points to, taken against the URL that answered. */
    static juce::String resolveLocation (const juce::String& base, const juce::String& location);
};
} // namespace zelvo

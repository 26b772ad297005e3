#include "report/ReportEndpoint.h"

#include <gtest/gtest.h>

namespace zelvo
{
namespace
{
TEST (ReportEndpoint, SendsOnlyOverHttpsOrToALoopbackHost)
{
    const struct
    {
        const char* url;
        bool permitted;
    } cases[] = {
        {ReportEndpoint::defaultUrl, true},
        {"HTTPS://Support.Example/SendReport.php?", true},
        {"https://192.0.2.7:8443/SendReport.php?", true},
        {"http://127.0.0.1:8080/SendReport.php?", true},
        {"http://localhost/SendReport.php?", true},
        {"http://LOCALHOST:81/", true},
        {"http://[::1]:8080/SendReport.php", true},
        {"http://support.zelvo-audio.example/SendReport.php?", false},
        {"http://127.0.0.2/SendReport.php?", false},
        {"http://127.0.0.1.attacker.example/", false},
        {"http://localhost@attacker.example/", false},
        {"http://localhost:80@attacker.example/", false},
        {"http://attacker.example?@127.0.0.1/", false},
        {"http://attacker.example#@localhost/", false},
        {"http://127.0.0.1\\@attacker.example/", false},
        {"http://local host/", false},
        {"ftp://127.0.0.1/SendReport.php", false},
        {"file:///tmp/report", false},
        {"https://", false},
        {"support.zelvo-audio.example/SendReport.php?", false},
        {"", false},
    };

    for (const auto& c : cases)
        EXPECT_EQ (ReportEndpoint::isPermitted (c.url), c.permitted) << c.url;
}

TEST (ReportEndpoint, ResolvesLocationsAgainstTheUrlThatAnswered)
{
    const juce::String base ("http://127.0.0.1:8080/service/SendReport.php?");

    const struct
    {
        const char* location;
        const char* resolved;
    } cases[] = {
        {"https://other.example/x", "https://other.example/x"},
        {"//other.example/x", "http://other.example/x"},
        {"/moved.php", "http://127.0.0.1:8080/moved.php"},
        {"moved.php?a=1", "http://127.0.0.1:8080/service/moved.php?a=1"},
        {"moved.php?next=http://x", "http://127.0.0.1:8080/service/moved.php?next=http://x"},
    };

    // A scheme-relative location takes the base's scheme. A rooted path keeps the base's scheme,
    // host and port. A relative path replaces everything after the last slash of the base path and
    // drops the base query. A URL inside the query is left untouched.
    for (const auto& c : cases)
        EXPECT_EQ (ReportEndpoint::resolveLocation (base, c.location), c.resolved) << c.location;

    // A base with no path resolves a relative location as if its path were "/".
    EXPECT_EQ (ReportEndpoint::resolveLocation ("http://localhost:81", "here"), "http://localhost:81/here");
}
} // namespace
} // namespace zelvo

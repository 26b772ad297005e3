#pragma once

#include "core/Job.h"
#include "device/ChainSession.h"
#include "report/ReportMessage.h"

#include <functional>

namespace zelvo
{
/** Assembles the system report (version line, contact details, summary, the library's own
    report), shows it in the console, posts it to the endpoint and keeps a copy on the desktop
    when it is not sent. Runs on the job's thread; the fields below are read after the run. */
class ReportJob final : public Job
{
public:
    /** The whole exchange with the endpoint, redirects included, from its first connection. */
    static constexpr int defaultTimeoutMs = 30000;

    /** The size of the buffer the library's report is fetched into. */
    static constexpr int libraryReportBufferSize = 16384;

    ReportJob (ChainSession& session, bool saveOnly, juce::String userInputBlock, juce::String endpoint,
               int timeoutMs = defaultTimeoutMs);

    void run (JobProgress& progress) override;
    JobKind kind() const override { return JobKind::report; }

    /** Only save on the desktop; nothing is sent. */
    const bool saveOnly;

    /** The contact-details block placed after the version line. */
    const juce::String userInputBlock;

    /** True when sending failed and the report was saved (or its saving tried) instead. */
    bool sendFailed = false;

    /** True when the endpoint confirmed the report: a 2xx answer holding "success". */
    bool sent = false;

    /** Why a report that was to be sent was not, in the connection's or the server's words. */
    juce::String whyNotSent;

    /** True when the report was written to the desktop file. */
    bool saved = false;

    /** True when the report should have been kept on the desktop but could not be written. */
    bool saveFailed = false;

    /** The text of the closing message box, in English (the command line, the log). */
    juce::String resultMessage;

    /** How the report ended, as values: the box in the window's language is made from them
        (see reportMessage). */
    ReportOutcome outcome;

    /** The local time that names the desktop file. */
    std::function<juce::Time()> localTime = [] { return juce::Time::getCurrentTime(); };

    /** The Latin-1 text of a fetched library report: up to the first zero byte or length
        bytes, never beyond the buffer whatever the length says (a negative one bounds nothing). */
    static juce::String libraryReportText (const char* buffer, int bufferSize, int length);

private:
    void saveOnDesktop (const juce::String& report);

    ChainSession& session;
    const juce::String endpoint;
    const int timeoutMs;
};
} // namespace zelvo

#pragma once

#include "core/Job.h"
#include "ui/DevicesModel.h"

namespace zelvo
{
/** Reads the chain for the Devices view on the job runner's thread, behind its progress window.
    The worker reads through a session of its own, opened on the panel's handle and count, and
    leaves the reading and the count it ended with for the caller to take once the job has
    returned: the panel's rows and count, which its paint reads, change only on the message
    thread. Its pauses are plain waits on the clock (on a job's thread the panel's are too), and
    a read rediscovers nothing. */
class DevicesReadJob final : public Job
{
public:
    explicit DevicesReadJob (const ChainSession& panelSession)
        : session (panelSession.seams)
    {
        session.handle = panelSession.handle;
        session.numDevices = panelSession.numDevices;
        session.textLookup = panelSession.textLookup;
    }

    void run (JobProgress& progress) override
    {
        progress.setStatus (TRANS ("Reading the firmware versions of every device"));
        reading = DevicesModel::readChain (session);
        progress.setProgress (1.0);
    }

    JobKind kind() const override { return JobKind::chainReadout; }

    /** What the read found; take it once the job has returned. */
    DevicesReading reading;

    /** The device count as the library last reported it during the read. */
    int numDevices() const noexcept { return session.numDevices; }

private:
    ChainSession session;
};
} // namespace zelvo

#pragma once

#include "core/Clock.h"
#include "core/Job.h"

namespace zelvo
{
/** The pause while a device reboots, in 100 equal steps that fill the progress bar. */
class RebootWaitJob final : public Job
{
public:
    RebootWaitJob (Clock& clock, int seconds);

    void run (JobProgress& progress) override;
    JobKind kind() const override { return JobKind::rebootWait; }

private:
    Clock& clock;
    const int seconds;
};
} // namespace zelvo

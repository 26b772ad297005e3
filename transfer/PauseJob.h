#pragma once

#include "core/Clock.h"
#include "core/Job.h"

namespace zelvo
{
/** A pause of the sequence made visible: the wait in 100 equal steps that fill the bar. */
class PauseJob final : public Job
{
public:
    PauseJob (Clock& clock, int milliseconds);

    void run (JobProgress& progress) override;
    JobKind kind() const override { return JobKind::pause; }

private:
    Clock& clock;
    const int milliseconds;
};
} // namespace zelvo

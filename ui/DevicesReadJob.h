#pragma once

#include "core/Job.h"
#include "ui/DevicesModel.h"

namespace zelvo
{
/** Reads the chain for the Devices view on the job runner's thread, behind its progress window. */
class DevicesReadJob final : public Job
{
public:
    explicit DevicesReadJob (DevicesModel& modelToFill)
        : model (modelToFill)
    {
    }

    void run (JobProgress& progress) override
    {
        progress.setStatus (TRANS ("Reading the firmware versions of every device"));
        model.read();
        progress.setProgress (1.0);
    }

    JobKind kind() const override { return JobKind::chainReadout; }

private:
    DevicesModel& model;
};
} // namespace zelvo

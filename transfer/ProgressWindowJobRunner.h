#pragma once

#include "core/Job.h"

namespace zelvo
{
/** The tool's job runner: each job runs behind its modal progress window, created for the
    job and deleted right after. Called on the message thread; returns when the job has ended. */
class ProgressWindowJobRunner final : public JobRunner
{
public:
    void runJob (const juce::String& title, Job& job) override;
};
} // namespace zelvo

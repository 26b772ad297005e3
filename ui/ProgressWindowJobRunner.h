#pragma once

#include "core/Job.h"
#include "ui/DialogOwner.h"

namespace zelvo
{
/** The tool's job runner: each job runs behind its modal progress window, created for the
    job and deleted right after. Called on the message thread; returns when the job has ended. */
class ProgressWindowJobRunner final : public JobRunner
{
public:
    /** With an owner, every progress window is centred on its window and kept above it. */
    explicit ProgressWindowJobRunner (const DialogOwner* ownerToUse = nullptr)
        : owner (ownerToUse)
    {
    }

    void runJob (const juce::String& title, Job& job) override;

private:
    const DialogOwner* owner;
};
} // namespace zelvo

#pragma once

#include "core/Job.h"

#include <mutex>
#include <vector>

namespace zelvo
{
/** Records every progress value a job reports. Written from the job's thread; read the values
    once the job has ended. */
class RecordedProgress final : public JobProgress
{
public:
    void setProgress (double newProgress) override
    {
        const std::lock_guard<std::mutex> guard (mutex);
        values.push_back (newProgress);
    }

    std::vector<double> values;

private:
    std::mutex mutex;
};

/** Runs each job on a worker thread, as the command line does, and records its progress. */
class RecordingJobRunner final : public ThreadJobRunner
{
public:
    void runJob (const juce::String& title, Job& job) override
    {
        titles.add (title);
        ThreadJobRunner::runJob (title, job);
    }

    RecordedProgress progress;

    /** Titles of every job run so far, in order. */
    juce::StringArray titles;

private:
    void progressChanged (double value) override { progress.setProgress (value); }
};
} // namespace zelvo

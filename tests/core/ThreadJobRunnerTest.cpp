/*
 * Runs a job that records its thread and reports progress of 0.5 then 1.0 through a
 * RecordingJobRunner. It then checks that the job ran on a thread other than the test's, and that
 * the runner kept both progress values in order and the one title it was given.
 */
#include "core/Job.h"

#include "tests/RecordedProgress.h"

#include <gtest/gtest.h>

#include <thread>

namespace zelvo
{
namespace
{
struct RecordingJob final : Job
{
    void run (JobProgress& progress) override
    {
        ranOn = std::this_thread::get_id();
        progress.setProgress (0.5);
        progress.setProgress (1.0);
    }

    JobKind kind() const override { return JobKind::rebootWait; }

    std::thread::id ranOn;
};
} // namespace

TEST (ThreadJobRunner, RunsTheJobOnAnotherThreadAndReturnsWhenItEnds)
{
    RecordingJob job;
    RecordingJobRunner runner;

    runner.runJob ("Waiting for Zelvo Deck reboot", job);

    // A default-constructed id would mean run was never called.
    EXPECT_NE (job.ranOn, std::thread::id());
    EXPECT_NE (job.ranOn, std::this_thread::get_id());
    EXPECT_EQ (runner.progress.values, (std::vector<double>{0.5, 1.0}));
    EXPECT_EQ (runner.titles, juce::StringArray ("Waiting for Zelvo Deck reboot"));
}
} // namespace zelvo

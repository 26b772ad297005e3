/*
 * Runs a job on a new std::thread and blocks until that thread ends. Each progress value the job
 * reports reaches progressChanged on the worker thread; the title is not used.
 */
#include "core/Job.h"

#include <thread>

namespace zelvo
{
namespace
{
class ForwardingProgress final : public JobProgress
{
public:
    explicit ForwardingProgress (std::function<void (double)> onChangeToUse)
        : onChange (std::move (onChangeToUse))
    {
    }

    void setProgress (double newProgress) override { onChange (newProgress); }

private:
    std::function<void (double)> onChange;
};
} // namespace

void ThreadJobRunner::runJob (const juce::String& title, Job& job)
{
    juce::ignoreUnused (title);
    ForwardingProgress progress ([this] (double value) { progressChanged (value); });
    // The thread captures job and progress by reference; the join just below keeps both alive
    // until the thread ends.
    std::thread worker ([&job, &progress] { job.run (progress); });
    worker.join();
}
} // namespace zelvo

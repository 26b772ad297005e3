#include "core/Job.h"

#include <thread>

namespace zelvo
{
namespace
{
class ForwardingProgress final : public JobProgress
{
public:
    ForwardingProgress (std::function<void (double)> onChangeToUse,
                        std::function<void (const juce::String&)> onStatusToUse)
        : onChange (std::move (onChangeToUse))
        , onStatus (std::move (onStatusToUse))
    {
    }

    void setProgress (double newProgress) override { onChange (newProgress); }
    void setStatus (const juce::String& status) override { onStatus (status); }

private:
    std::function<void (double)> onChange;
    std::function<void (const juce::String&)> onStatus;
};
} // namespace

void ThreadJobRunner::runJob (const juce::String& title, Job& job)
{
    titles.add (title);
    ForwardingProgress progress ([this] (double value) { progressChanged (value); },
                                 [this] (const juce::String& status) { statusChanged (status); });
    std::thread worker ([&job, &progress] { job.run (progress); });
    worker.join();
}
} // namespace zelvo

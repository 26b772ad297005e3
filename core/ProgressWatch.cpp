/*
 * Reads elapsed time and silence on the job's clock. The constructor stamps the start and the last
 * step, stepMade moves the last step, and the readers subtract stamps in unsigned 32-bit
 * arithmetic.
 */
#include "core/ProgressWatch.h"

namespace zelvo
{
ProgressWatch::ProgressWatch (Clock& clockToRead)
    : clock (clockToRead)
    , startMs (clockToRead.nowMs())
    , lastStepMs (startMs)
{
}

void ProgressWatch::stepMade()
{
    lastStepMs = clock.nowMs();
}

int ProgressWatch::elapsedSeconds() const
{
    // Differences of the 32-bit counter stay right across its wrap.
    return (int) ((clock.nowMs() - startMs) / 1000);
}

std::optional<int> ProgressWatch::secondsWithoutAnswer() const
{
    // lastStepMs is atomic because stepMade runs on the job's thread while a window reads it here.
    const auto silentMs = clock.nowMs() - lastStepMs.load();

    // For example, 12500 ms of silence gives 12, while 9999 ms gives nothing.
    if (silentMs < (juce::uint32) noAnswerAfterMs)
        return std::nullopt;

    return (int) (silentMs / 1000);
}
} // namespace zelvo

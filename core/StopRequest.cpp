/*
 * Keeps the whole stop protocol in one atomic word, which the signal handler, the sequence and the
 * front end change through compare-and-exchange loops. The front end takes the end only while the
 * phase is idle; the sequence moves between idle, uploading and sequenceEnding. Any side that
 * finds frontEndEnding parks its thread for ever while the process exits.
 */
#include "core/StopRequest.h"

#include <chrono>
#include <thread>

namespace zelvo
{
void StopRequest::request (int exitCode) noexcept
{
    auto current = word.load();

    // The loop quits once the requested bit is seen, so the first caller's code stays. A failed
    // exchange reloads current. Only the low eight bits are kept, so 300 is stored as 44.
    while ((current & requestedBit) == 0 &&
           !word.compare_exchange_weak (current, current | requestedBit | ((std::uint32_t) (exitCode & 0xFF) << 8)))
    {
    }
}

bool StopRequest::isRequested() const noexcept
{
    return (word.load() & requestedBit) != 0;
}

int StopRequest::exitCode() const noexcept
{
    return (int) ((word.load() >> 8) & 0xFF);
}

void StopRequest::beginRun()
{
    const std::lock_guard<std::mutex> lock (finishedLock);
    // Drops the name left by an earlier run, so interruptedLine names only this run's uploads.
    finished.clear();
}

void StopRequest::endRun()
{
    auto current = word.load();

    for (;;)
    {
        if ((current & phaseMask) == frontEndEnding)
            waitForTheProcessToEnd();

        // runEndedBit makes every later claimEnd answer runEnded.
        if (word.compare_exchange_weak (current, (current & ~phaseMask) | sequenceEnding | runEndedBit))
            return;
    }
}

bool StopRequest::resumeWaiting()
{
    auto current = word.load();

    for (;;)
    {
        if ((current & requestedBit) != 0)
            return true;

        // Clears runEndedBit and returns to idle, so claimEnd can give endNow again.
        if (word.compare_exchange_weak (current, (current & ~(phaseMask | runEndedBit)) | idle))
            return false;
    }
}

bool StopRequest::beginUpload()
{
    auto current = word.load();

    for (;;)
    {
        if ((current & phaseMask) == frontEndEnding)
            waitForTheProcessToEnd();

        // A request that came before the upload: the sequence takes the end, nothing starts.
        if ((current & requestedBit) != 0)
        {
            // The requested bit stays set, and with sequenceEnding a later stopBetweenSteps
            // returns true without another exchange.
            if (word.compare_exchange_weak (current, (current & ~phaseMask) | sequenceEnding))
                return false;

            continue;
        }

        // While the phase is uploading, claimEnd answers uploadRunning and the upload finishes.
        if (word.compare_exchange_weak (current, (current & ~phaseMask) | uploading))
            return true;
    }
}

bool StopRequest::endUpload (const juce::String& finishedUpload)
{
    // An empty name keeps the upload that finished before.
    if (finishedUpload.isNotEmpty())
    {
        const std::lock_guard<std::mutex> lock (finishedLock);
        finished = finishedUpload;
    }

    auto current = word.load();

    // While the upload ran, the front end could not take the end: a request made meanwhile is the sequence's.
    for (;;)
    {
        const auto next = (current & ~phaseMask) | ((current & requestedBit) != 0 ? sequenceEnding : idle);

        // A request that lands after next was computed makes this exchange fail, so the retry sees
        // it.
        if (word.compare_exchange_weak (current, next))
            return (current & requestedBit) != 0;
    }
}

bool StopRequest::stopBetweenSteps()
{
    auto current = word.load();

    for (;;)
    {
        const auto phase = current & phaseMask;

        if (phase == frontEndEnding)
            waitForTheProcessToEnd();

        if ((current & requestedBit) == 0)
            return false;

        // A failed exchange reloads current, and the phase is judged again.
        if (phase == sequenceEnding || word.compare_exchange_weak (current, (current & ~phaseMask) | sequenceEnding))
            return true;
    }
}

juce::String StopRequest::lastFinishedUpload() const
{
    const std::lock_guard<std::mutex> lock (finishedLock);
    return finished;
}

juce::String StopRequest::interruptedLine() const
{
    return interruptedLineFor (lastFinishedUpload(), asEnglish);
}

juce::String StopRequest::interruptedLineFor (const juce::String& finishedUpload, const TextLookup& lookup)
{
    if (finishedUpload.isEmpty())
        return textOf (lookup, NEEDS_TRANS ("Update interrupted before any upload; nothing was written to the devices. "
                                            "Run the update again to finish the chain."));

    return textOf (lookup,
                   NEEDS_TRANS ("Update interrupted after {upload}; nothing was started after it. Run the update "
                                "again to finish the chain."),
                   {{"upload", finishedUpload}});
}

StopRequest::Moment StopRequest::claimEnd() noexcept
{
    auto current = word.load();

    for (;;)
    {
        if ((current & requestedBit) == 0)
            return Moment::nothingRequested;

        if ((current & runEndedBit) != 0)
            return Moment::runEnded;

        // Only idle reaches the exchange; every other phase already has an owner of the end.
        switch (current & phaseMask)
        {
            case uploading:
                return Moment::uploadRunning;
            case sequenceEnding:
                return Moment::sequenceEnds;
            case frontEndEnding:
                return Moment::alreadyEnding;
            default:
                break;
        }

        if (word.compare_exchange_weak (current, (current & ~phaseMask) | frontEndEnding))
            return Moment::endNow;
    }
}

void StopRequest::waitForTheProcessToEnd()
{
    // The front end has taken the end and exits the process; the sequence must not go on.
    for (;;)
        std::this_thread::sleep_for (std::chrono::seconds (1));
}
} // namespace zelvo

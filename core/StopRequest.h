#pragma once

#include "core/TextTemplate.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <cstdint>
#include <mutex>

namespace zelvo
{
/** A request to stop the run (Ctrl+C, SIGTERM, a closed console), honoured so that no upload
    is ever cut in half: an upload that has begun runs to its read-back, and nothing starts after
    it. Exactly one side ends the run: the sequence, when it finds the request between steps or
    when its upload ends; or the front end at once, when the request finds no upload running.

    request() only touches one lock-free atomic, so a signal handler may call it. */
class StopRequest
{
public:
    /** Asks the run to stop; the first request's exit code is kept. Async-signal-safe. */
    void request (int exitCode) noexcept;

    bool isRequested() const noexcept;

    /** The exit code the first request asked for (0 when none was made). */
    int exitCode() const noexcept;

    // The run's side

    /** A run (one update; at the station, one chain) begins: the upload it names when it is
        interrupted is one of its own, never an earlier run's. */
    void beginRun();

    /** The run's sequence has returned: from here on its front end's main thread ends the run
        with the outcome it has (one document, one record line), whatever the moment of a stop;
        a stop that comes now is only asked for. Never returns while the front end ends the
        run at once. */
    void endRun();

    /** The station goes back to waiting for a chain after a run: false, and a stop now ends it
        at once again; true when a stop was asked for since endRun, and the caller ends. */
    [[nodiscard]] bool resumeWaiting();

    // The sequence's side

    /** Called before an upload starts. False when a stop has been requested: the upload must not
        start, and the sequence ends the run as interrupted. When the front end is ending the
        run at once, this never returns (the process exits meanwhile). */
    [[nodiscard]] bool beginUpload();

    /** Called after the upload's read-back (or its failure); names the upload when it ran to
        the read-back, for the interrupted line (empty: it did not).
        True when a stop was requested meanwhile: the sequence then starts nothing more and ends
        the run as interrupted. */
    [[nodiscard]] bool endUpload (const juce::String& finishedUpload);

    /** Between steps: true when a stop has been requested, and the sequence now ends the run.
        Never returns while the front end ends the run at once. */
    [[nodiscard]] bool stopBetweenSteps();

    /** The last upload of this run that ran to its read-back, e.g. "Zelvo Sola (1) PIC app";
        empty when none. */
    juce::String lastFinishedUpload() const;

    /** "Update interrupted after ..." (or "before any upload") and how to finish the chain, in
        English (the console, the log, the command line's record). */
    juce::String interruptedLine() const;

    /** The same line for the given last finished upload (empty: none), through the lookup. */
    static juce::String interruptedLineFor (const juce::String& finishedUpload, const TextLookup& lookup);

    // The front end's side, after a request

    enum class Moment
    {
        nothingRequested,
        endNow,        ///< no upload runs: the front end ends the run at once, and no upload will start
        uploadRunning, ///< the upload finishes first; the sequence then ends the run
        sequenceEnds,  ///< the sequence has taken the request and is ending the run
        runEnded,      ///< the run has its outcome; its main thread ends with it
        alreadyEnding  ///< an earlier claim got endNow
    };

    /** Decides who ends the run; endNow hands the end to the caller for good. */
    Moment claimEnd() noexcept;

private:
    // One word, so the signal handler, the sequence and the front end agree without a lock:
    // bits 0-1 the phase, bit 2 "requested", bit 3 "the run has ended", bits 8-15 the exit code.
    enum Phase : std::uint32_t
    {
        idle = 0,
        uploading = 1,
        sequenceEnding = 2,
        frontEndEnding = 3
    };

    static constexpr std::uint32_t phaseMask = 3;
    static constexpr std::uint32_t requestedBit = 4;
    static constexpr std::uint32_t runEndedBit = 8;

    [[noreturn]] static void waitForTheProcessToEnd();

    std::atomic<std::uint32_t> word{0};
    static_assert (std::atomic<std::uint32_t>::is_always_lock_free, "the signal handler needs a lock-free word");

    mutable std::mutex finishedLock;
    juce::String finished;
};
} // namespace zelvo

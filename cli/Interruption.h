#pragma once

#include "core/StopRequest.h"

#include <functional>
#include <mutex>

namespace zelvo
{
/** Ctrl+C (SIGINT), SIGTERM and SIGHUP, and on Windows Ctrl+Break and a closed console, for
    zelvo-update. Each becomes a stop request of the engine with the exit code 128 + the signal's
    number (Ctrl+C and Ctrl+Break 130, SIGTERM 143, SIGHUP and a closed console 129). When it finds
    no upload running, the run ends at once through the run's own handler; during an upload the
    user is told that it finishes first, and the sequence ends the run after its read-back.
    A closed standard output ends nothing: SIGPIPE is ignored and the lines still reach the log. */
class Interruption
{
public:
    /** Starts listening, for the rest of the process; the first call installs the handlers. */
    static Interruption& listen();

    StopRequest& stopRequest() noexcept { return stop; }

    /** Why the handlers could not be installed (a signal then ends the process at once, even
        during an upload); empty when they were. */
    const juce::String& installFailure() const noexcept { return failure; }

    /** What the current run does with an interruption. */
    struct Handlers
    {
        /** Prints a console line (to the console and the log). */
        std::function<void (const juce::String&)> say;

        /** Ends the run at once: says why, keeps what must be kept, and returns the exit code
            (given the signal's). Runs on a thread of its own; the process exits right after. */
        std::function<int (int signalExitCode)> endNow;
    };

    /** Sets the handlers for as long as it lives (a run); without them an interruption ends
        the process at once with the signal's exit code. */
    class Scope
    {
    public:
        Scope (Interruption* interruption, Handlers handlers);
        ~Scope();

        Scope (const Scope&) = delete;
        Scope& operator= (const Scope&) = delete;

    private:
        Interruption* const owner;
        Handlers previous;
    };

    /** Acts on a request that has just been made; called on an ordinary thread, never in a
        signal handler. */
    void requestArrived();

private:
    Interruption() = default;

    StopRequest stop;
    juce::String failure;
    std::mutex handlersLock;
    Handlers handlers;
};

/** The platform's part: installs the handlers, each of which calls stop.request (exit code) at
    once and then has arrived() called on an ordinary thread. Ignores SIGPIPE where there is one.
    Returns why they could not be installed, empty when they were. */
juce::String installInterruptHandlers (StopRequest& stop, std::function<void()> arrived);
} // namespace zelvo

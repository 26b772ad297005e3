/*
 * Keeps one process-wide Interruption that turns signals into stop requests and then, on an
 * ordinary thread, acts on them with the handlers of the innermost live Scope. A Scope swaps its
 * handlers in under handlersLock and puts the previous ones back when destroyed, so scopes nest.
 * requestArrived asks the StopRequest which moment the run is at, then either exits the process at
 * once or only says a line.
 */
#include "cli/Interruption.h"

#include <cstdio>
#include <cstdlib>
#include <utility>

namespace zelvo
{
Interruption& Interruption::listen()
{
    static Interruption* const instance = []
    {
        // Never destroyed: a signal may arrive while static objects are torn down.
        auto* created = new Interruption();
        created->failure = installInterruptHandlers (created->stop, [created] { created->requestArrived(); });
        return created;
    }();

    return *instance;
}

Interruption::Scope::Scope (Interruption* interruption, Handlers handlers)
    : owner (interruption)
{
    if (owner == nullptr)
        return;

    const std::lock_guard<std::mutex> lock (owner->handlersLock);
    // The outer scope's handlers are kept so the destructor can restore them; the lock stops
    // requestArrived from reading handlers mid-swap.
    previous = std::exchange (owner->handlers, std::move (handlers));
}

Interruption::Scope::~Scope()
{
    if (owner == nullptr)
        return;

    const std::lock_guard<std::mutex> lock (owner->handlersLock);
    owner->handlers = std::move (previous);
}

void Interruption::requestArrived()
{
    const std::lock_guard<std::mutex> lock (handlersLock);

    switch (stop.claimEnd())
    {
        case StopRequest::Moment::endNow:
        {
            // Without an endNow handler the signal's own code is used, e.g. 130 for SIGINT.
            const auto exitCode = handlers.endNow ? handlers.endNow (stop.exitCode()) : stop.exitCode();
            // _Exit runs no atexit handlers or static destructors and need not flush streams, so
            // both are flushed by hand first.
            std::fflush (stdout);
            std::fflush (stderr);
            // Nothing of the run is left to finish: no upload runs, and none can start now.
            std::_Exit (exitCode);
        }

        case StopRequest::Moment::uploadRunning:
            if (handlers.say)
                handlers.say ("Finishing the upload in progress before stopping");
            break;

        case StopRequest::Moment::runEnded:
            if (handlers.say)
                handlers.say ("Stopping once this run's result is written");
            break;

        case StopRequest::Moment::nothingRequested:
        case StopRequest::Moment::sequenceEnds:
        case StopRequest::Moment::alreadyEnding:
            break;
    }
}
} // namespace zelvo

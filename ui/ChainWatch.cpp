#include "ui/ChainWatch.h"

namespace zelvo
{
ChainWatch::ChainWatch (OneCallAtATimeLibrary& libraryToUse, InterfaceHandle handleToUse, Window windowToUse)
    : juce::Thread ("Chain watch")
    , library (libraryToUse)
    , handle (handleToUse)
    , window (std::move (windowToUse))
{
    startThread (juce::Thread::Priority::low);
    startTimer (lookIntervalMs);
}

ChainWatch::~ChainWatch()
{
    stopTimer();
    signalThreadShouldExit();
    notify();

    // A look is a handful of library calls; the library's own timeouts bound it.
    stopThread (-1);
    cancelPendingUpdate();
}

void ChainWatch::forgetLookInProgress()
{
    ++changesByTheWindow;
}

void ChainWatch::timerCallback()
{
    if (looking || !window.isIdle())
        return;

    const auto port = window.chosenPort();

    if (port.isEmpty())
        return;

    {
        const std::lock_guard<std::mutex> lock (handOver);
        portToLookAt = port;
    }

    looking = true;
    changesWhenLookStarted = changesByTheWindow;
    notify();
}

void ChainWatch::run()
{
    for (;;)
    {
        wait (-1);

        if (threadShouldExit())
            return;

        juce::String port;

        {
            const std::lock_guard<std::mutex> lock (handOver);
            port = std::exchange (portToLookAt, {});
        }

        if (port.isEmpty())
            continue;

        ChainLook look;

        {
            const auto held = library.hold();
            look = lookAtChain (library, handle, port);
        }

        {
            const std::lock_guard<std::mutex> lock (handOver);
            lastLook = look;
        }

        triggerAsyncUpdate();
    }
}

void ChainWatch::handleAsyncUpdate()
{
    ChainLook look;

    {
        const std::lock_guard<std::mutex> lock (handOver);
        look = lastLook;
    }

    looking = false;

    // Work on the chain that began after the look saw it knows better, and a box or menu
    // opened meanwhile must not see the window change under it.
    if (changesByTheWindow != changesWhenLookStarted || !window.isIdle())
        return;

    window.show (look);
}
} // namespace zelvo

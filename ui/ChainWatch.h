#pragma once

#include "device/OneCallAtATimeLibrary.h"
#include "ui/ChainLook.h"

#include <juce_events/juce_events.h>

#include <functional>
#include <mutex>

namespace zelvo
{
/** Keeps the window's picture of the chain true while nobody works on it: every 2 s of real
    time (a timer, not the tool's clock, which tests make virtual) it asks whether the window is
    idle and, if so, looks at the chosen port on a thread of its own, with no progress window.
    The look holds the library for its few calls, so a call from any other thread waits until it
    has ended. What it saw is handed to the message thread, unless the window has started work
    on the chain since the look began. */
class ChainWatch final : private juce::Timer, private juce::Thread, private juce::AsyncUpdater
{
public:
    static constexpr int lookIntervalMs = 2000;

    struct Window
    {
        /** No sequence, box or menu: a look may start (message thread). */
        std::function<bool()> isIdle;

        /** The port the user has chosen; empty when none (message thread). */
        std::function<juce::String()> chosenPort;

        /** Shows what a look saw (message thread, only while idle). */
        std::function<void (const ChainLook&)> show;
    };

    ChainWatch (OneCallAtATimeLibrary& library, InterfaceHandle handle, Window window);

    /** Stops looking; returns once a look in progress has ended. */
    ~ChainWatch() override;

    /** The window has read or changed the chain itself: a look in progress is not shown. */
    void forgetLookInProgress();

private:
    void timerCallback() override;
    void run() override;
    void handleAsyncUpdate() override;

    OneCallAtATimeLibrary& library;
    const InterfaceHandle handle;
    const Window window;

    // Message thread only.
    bool looking = false;
    int changesByTheWindow = 0;
    int changesWhenLookStarted = 0;

    // Handed between the threads.
    std::mutex handOver;
    juce::String portToLookAt;
    ChainLook lastLook;
};
} // namespace zelvo

// The framework declares its X11 classes only when asked to, and only for this file.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1

#include "app/QueuedXEventPump.h"

#include <juce_gui_basics/juce_gui_basics.h>

#if JUCE_LINUX || JUCE_BSD
#include <juce_events/native/juce_linux_EventLoopInternal.h>
#endif

namespace zelvo
{
namespace
{
// Short enough that nobody notices, long enough to cost nothing.
constexpr int checkIntervalMs = 20;
} // namespace

QueuedXEventPump::QueuedXEventPump()
{
#if JUCE_LINUX || JUCE_BSD
    startTimer (checkIntervalMs);
#endif
}

QueuedXEventPump::~QueuedXEventPump()
{
    stopTimer();
}

void QueuedXEventPump::timerCallback()
{
#if JUCE_LINUX || JUCE_BSD
    auto* windowSystem = juce::XWindowSystem::getInstanceWithoutCreating();
    auto* display = windowSystem != nullptr ? windowSystem->getDisplay() : nullptr;

    if (display == nullptr)
        return;

    auto* x11 = juce::X11Symbols::getInstance();
    int connection = -1;

    {
        const juce::XWindowSystemUtilities::ScopedXLock lock;

        // Only what Xlib already holds: the connection itself wakes the framework by itself.
        if (x11->xEventsQueued (display, QueuedAlready) == 0)
            return;

        connection = x11->xConnectionNumber (display);
    }

    juce::LinuxEventLoopInternal::invokeEventLoopCallbackForFd (connection);
#endif
}
} // namespace zelvo

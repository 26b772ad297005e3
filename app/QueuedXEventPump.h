#pragma once

#include <juce_events/juce_events.h>

namespace zelvo
{
/** On Linux the framework reads X events only when the display connection becomes readable.
    Any other Xlib call that waits for a reply (the repaint's check for finished shared-memory
    paints, a window's XSync when it comes to the front) moves events that have just arrived
    into Xlib's own queue, where they wait unseen until the next event arrives: a click or a
    key goes unanswered. This hands such waiting events to the framework's own handler.
    Elsewhere it does nothing. */
class QueuedXEventPump final : private juce::Timer
{
public:
    QueuedXEventPump();
    ~QueuedXEventPump() override;

private:
    void timerCallback() override;
};
} // namespace zelvo

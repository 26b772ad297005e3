#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace zelvo
{
/** What the framework does not tell the window system about the tool's windows. Message
    thread only; nothing where the platform has no such notion. */
namespace NativeWindow
{
/** Marks the dialog's window as belonging to the owner's: the window manager keeps it above
    the owner until it closes (X11: WM_TRANSIENT_FOR; Windows: the owner window). */
void setParent (juce::ComponentPeer& dialog, juce::ComponentPeer& owner);

/** Gives the window the size hints of a fixed window, the smallest and largest size both its
    present size, so that no window manager offers to resize or maximise it (X11:
    WM_NORMAL_HINTS; elsewhere the framework's own window style already says so). */
void setFixedSize (juce::ComponentPeer& window);
} // namespace NativeWindow
} // namespace zelvo

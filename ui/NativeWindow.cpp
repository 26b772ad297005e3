// The framework declares its X11 classes only when asked to, and only for this file.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1

#include "ui/NativeWindow.h"

#if JUCE_WINDOWS
#include <windows.h>
#endif

namespace zelvo
{
#if JUCE_LINUX || JUCE_BSD
namespace
{
::Display* xDisplay()
{
    auto* windowSystem = juce::XWindowSystem::getInstanceWithoutCreating();
    return windowSystem != nullptr ? windowSystem->getDisplay() : nullptr;
}
} // namespace
#endif

void NativeWindow::setParent (juce::ComponentPeer& dialog, juce::ComponentPeer& owner)
{
#if JUCE_LINUX || JUCE_BSD
    auto* display = xDisplay();

    if (display == nullptr)
        return;

    auto parent = (::Window) owner.getNativeHandle();
    const juce::XWindowSystemUtilities::ScopedXLock lock;
    juce::X11Symbols::getInstance()->xChangeProperty (display, (::Window) dialog.getNativeHandle(), XA_WM_TRANSIENT_FOR,
                                                      XA_WINDOW, 32, PropModeReplace,
                                                      reinterpret_cast<unsigned char*> (&parent), 1);
#elif JUCE_WINDOWS
    SetWindowLongPtrW (static_cast<HWND> (dialog.getNativeHandle()), GWLP_HWNDPARENT,
                       reinterpret_cast<LONG_PTR> (owner.getNativeHandle()));
#else
    juce::ignoreUnused (dialog, owner);
#endif
}

void NativeWindow::setFixedSize (juce::ComponentPeer& window)
{
#if JUCE_LINUX || JUCE_BSD
    auto* display = xDisplay();

    if (display == nullptr)
        return;

    // The framework writes only the position and size when it places the window, which leaves
    // a window manager free to resize or maximise it. The hints are written whole here, in
    // the window system's pixels.
    const auto bounds = (window.getBounds().toFloat() * (float) window.getPlatformScaleFactor()).toNearestInt();
    auto* x11 = juce::X11Symbols::getInstance();
    const juce::XWindowSystemUtilities::ScopedXLock lock;

    if (auto* hints = x11->xAllocSizeHints())
    {
        hints->flags = USPosition | USSize | PMinSize | PMaxSize;
        hints->x = bounds.getX();
        hints->y = bounds.getY();
        hints->width = hints->min_width = hints->max_width = bounds.getWidth();
        hints->height = hints->min_height = hints->max_height = bounds.getHeight();
        x11->xSetWMNormalHints (display, (::Window) window.getNativeHandle(), hints);
        x11->xFree (hints);
    }
#else
    // Windows: the window has neither a sizing frame nor a maximise box (the framework's style).
    juce::ignoreUnused (window);
#endif
}
} // namespace zelvo

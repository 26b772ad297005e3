#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace zelvo
{
/** The window the tool's boxes, progress windows, forms and file dialogs belong to. Each one
    it adopts is centred on it and kept above it until it closes (on X11 by the transient-for
    hint, on Windows as its owned window), so no click on the main window can bury it.
    Message thread only. */
class DialogOwner final
{
public:
    /** The owning window; with none, dialogs are placed as the framework places them. */
    void setWindow (juce::Component* ownerWindow) { window = ownerWindow; }

    juce::Component* getWindow() const noexcept { return window.getComponent(); }

    /** Centres the dialog, a window on the desktop that is not shown yet, on the owner and
        makes the owner its parent window. */
    void adopt (juce::Component& dialog) const;

private:
    juce::Component::SafePointer<juce::Component> window;
};
} // namespace zelvo

#include "ui/DialogOwner.h"

#include "ui/NativeWindow.h"

namespace zelvo
{
namespace
{
/** Keeps a dialog centred on its owner against the window system's own placing. On X11 the
    framework sometimes takes the position a window manager reports while it first maps a window
    (the screen's top-left corner) for the window's own: the dialog would stay there, far from
    the tool. A move the user makes with the mouse stays as the user made it. Deletes itself
    with the dialog. */
class CentredOnOwner final : private juce::ComponentListener
{
public:
    CentredOnOwner (juce::Component& dialogToKeep, juce::Component& ownerWindow)
        : dialog (dialogToKeep)
        , owner (&ownerWindow)
    {
        dialog.addComponentListener (this);
    }

private:
    void componentMovedOrResized (juce::Component&, bool wasMoved, bool) override
    {
        if (!wasMoved || owner == nullptr || juce::ModifierKeys::currentModifiers.isAnyMouseButtonDown())
            return;

        const auto centre = owner->getScreenBounds().getCentre();

        if (dialog.getScreenBounds().getCentre() != centre)
            dialog.setCentrePosition (centre);
    }

    void componentBeingDeleted (juce::Component&) override
    {
        dialog.removeComponentListener (this);
        delete this;
    }

    juce::Component& dialog;
    juce::Component::SafePointer<juce::Component> owner;
};
} // namespace

void DialogOwner::adopt (juce::Component& dialog) const
{
    auto* owner = getWindow();

    if (owner == nullptr || !owner->isOnDesktop())
        return;

    dialog.setCentrePosition (owner->getScreenBounds().getCentre());
    new CentredOnOwner (dialog, *owner);

    if (auto* dialogPeer = dialog.getPeer())
        if (auto* ownerPeer = owner->getPeer())
            NativeWindow::setParent (*dialogPeer, *ownerPeer);
}
} // namespace zelvo

#include "ui/FileDialog.h"

namespace zelvo
{
namespace
{
/** The framework's order of the dialog's controls, but the name field first. */
class NameFieldFirst final : public juce::KeyboardFocusTraverser
{
public:
    explicit NameFieldFirst (juce::Component* nameField)
        : field (nameField)
    {
    }

    juce::Component* getDefaultComponent (juce::Component* parent) override
    {
        if (field != nullptr && field->isShowing())
            return field;

        return juce::KeyboardFocusTraverser::getDefaultComponent (parent);
    }

private:
    juce::Component::SafePointer<juce::Component> field;
};
} // namespace

FileDialog::FileDialog (const juce::String& title, juce::FileBrowserComponent& browser)
    : juce::FileChooserDialogBox (title, {}, browser, false, browser.findColour (juce::AlertWindow::backgroundColourId),
                                  nullptr)
{
    for (auto* child : browser.getChildren())
        if (auto* editor = dynamic_cast<juce::TextEditor*> (child))
            field = editor;

    // The field would keep Escape to itself: it cancels, as everywhere else.
    if (field != nullptr)
        field->onEscapeKey = [this] { exitModalState (0); };

    // Given the keys, the dialog passes them to its default control (the name field) unless one
    // of its controls has them already.
    setWantsKeyboardFocus (false);
}

std::unique_ptr<juce::ComponentTraverser> FileDialog::createKeyboardFocusTraverser()
{
    return std::make_unique<NameFieldFirst> (field.getComponent());
}
} // namespace zelvo

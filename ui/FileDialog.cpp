#include "ui/FileDialog.h"

namespace zelvo
{
namespace
{
// The framework's own texts that this dialog shows on Linux (its buttons, the name field's
// label, the folder list's places, the tooltip of the up button). The framework looks them up
// itself; they stand here so that the translation files carry them.
[[maybe_unused]] const char* const frameworkTexts[] = {
    NEEDS_TRANS ("Open"),        NEEDS_TRANS ("Cancel"),  NEEDS_TRANS ("file:"),
    NEEDS_TRANS ("Home folder"), NEEDS_TRANS ("Desktop"), NEEDS_TRANS ("Go up to parent directory"),
};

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

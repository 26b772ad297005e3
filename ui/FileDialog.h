#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace zelvo
{
/** The framework's file dialog with the name field taking the keys at once, so that a name
    can be typed and Return pressed without a click, and Escape cancelling as everywhere else.

    The dialog never holds the keys itself: whenever it is given them (the window system's
    focus arriving, often more than once while the window manager maps it), they stay with the
    name field. A dialog that took them and handed them back would make the field select all
    its text again, and a key typed in that moment would replace what was typed before. */
class FileDialog final : public juce::FileChooserDialogBox
{
public:
    FileDialog (const juce::String& title, juce::FileBrowserComponent& browser);

    /** The field where the file's name is typed; null if the browser has none. */
    juce::TextEditor* nameField() const { return field; }

private:
    std::unique_ptr<juce::ComponentTraverser> createKeyboardFocusTraverser() override;

    juce::Component::SafePointer<juce::TextEditor> field;
};
} // namespace zelvo

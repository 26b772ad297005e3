#include "ui/WindowPrompts.h"

#include "report/ReportFormWindow.h"
#include "ui/FileDialog.h"
#include "ui/FocusRing.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace zelvo
{
namespace
{
juce::MessageBoxIconType iconType (MessageIcon icon)
{
    switch (icon)
    {
        case MessageIcon::warning:
            return juce::MessageBoxIconType::WarningIcon;
        case MessageIcon::question:
            return juce::MessageBoxIconType::QuestionIcon;
        case MessageIcon::information:
            break;
    }

    return juce::MessageBoxIconType::InfoIcon;
}

/** The text of a box, whole whatever its length: the framework's own message is cut at 2048
    characters and, laid out taller than the box it sizes, runs under the buttons. This field
    wraps the text to a width that grows with its length (as the framework's does) and scrolls
    where it would not fit; the box places it below the title, right of the icon's column. */
class BoxText final : public juce::Component
{
public:
    BoxText (const juce::String& text, const juce::AlertWindow& box)
    {
        auto& look = box.getLookAndFeel();
        const auto font = look.getAlertWindowMessageFont();
        const auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay();
        const auto work = display != nullptr ? display->userArea : juce::Rectangle<int> (0, 0, 1024, 768);

        field.setComponentID ("boxText");
        field.setMultiLine (true, true);
        field.setReadOnly (true);
        field.setCaretVisible (false);
        field.setScrollbarsShown (true);
        field.setPopupMenuEnabled (true);
        field.setFont (font);
        field.setColour (juce::TextEditor::textColourId, box.findColour (juce::AlertWindow::textColourId));
        field.setColour (juce::TextEditor::backgroundColourId, juce::Colours::transparentBlack);
        field.setColour (juce::TextEditor::outlineColourId, juce::Colours::transparentBlack);
        field.setColour (juce::TextEditor::focusedOutlineColourId, box.findColour (juce::AlertWindow::textColourId));
        field.setBorder ({});
        field.setIndents (0, 0);
        field.setText (text, false);
        field.setWantsKeyboardFocus (true);
        addAndMakeVisible (field);

        // The framework's width for a text of this length, within its cap of 0.7 of the screen;
        // the box is this component's width * 100 / 80 and keeps the icon's column left of it.
        const auto widest = (int) (0.7f * (float) work.getWidth() * 0.8f);
        const auto wanted = 300 + 2 * (int) std::sqrt (font.getHeight() * font.getStringWidthFloat (text));
        const auto width = juce::jlimit (minimumWidth, juce::jmax (minimumWidth, widest), wanted);
        indent = juce::jmax (0, iconColumn - width / 8);
        field.setSize (width - indent, 10000);

        // Beyond what the box may take on the screen's work area, the field scrolls. The box
        // adds the title and the buttons; its buttons stay clear of this component while the
        // box is at most largestBoxHeight tall (they stand at 95 % of its height).
        const auto textHeight = field.getTextHeight() + 4;
        const auto largest = juce::jmin (work.getHeight() - 50, largestBoxHeight) - boxHeightBesideText;
        setSize (width, juce::jlimit (font.getHeight() > 0 ? (int) font.getHeight() : 16, juce::jmax (40, largest),
                                      textHeight));
    }

    void resized() override { field.setBounds (getLocalBounds().withTrimmedLeft (indent)); }

    juce::TextEditor field;

    /** The title, the gaps and the buttons of a box. */
    static constexpr int boxHeightBesideText = 16 + 24 + 24 + 20 + 28 + 10;

    /** The framework puts the buttons at 95 % of the box's height: up to this height they stay
        below the text field. */
    static constexpr int largestBoxHeight = 520;

private:
    static constexpr int iconColumn = 80;
    static constexpr int minimumWidth = 280;
    int indent = 0;
};

/** Return and Space press the box's button that has the focus; Return presses the default
    button while the text has it. No button of a box holds Return as a shortcut: the framework
    presses a shortcut on the key's release, after the focused button took the press. */
class BoxKeys final : public juce::KeyListener
{
public:
    BoxKeys (juce::AlertWindow& boxToUse, juce::Button* defaultButtonToUse)
        : box (boxToUse)
        , defaultButton (defaultButtonToUse)
    {
    }

    bool keyPressed (const juce::KeyPress& key, juce::Component*) override
    {
        if (key != juce::KeyPress::returnKey && key != juce::KeyPress::spaceKey)
            return false;

        auto* focused = dynamic_cast<juce::Button*> (juce::Component::getCurrentlyFocusedComponent());

        if (focused != nullptr && box.isParentOf (focused))
        {
            focused->triggerClick();
            return true;
        }

        if (key == juce::KeyPress::returnKey && defaultButton != nullptr)
        {
            defaultButton->triggerClick();
            return true;
        }

        return false;
    }

private:
    juce::AlertWindow& box;
    juce::Button* defaultButton;
};

/** The list of a box to choose from: the up and down keys move through it and Space opens it;
    Return is left to the box, which answers OK. Shows a ring while it has the focus. */
class BoxList final : public juce::ComboBox
{
public:
    explicit BoxList (const juce::StringArray& items)
    {
        setComponentID ("boxList");
        addItemList (items, 1);
        setSelectedItemIndex (0, juce::dontSendNotification);
        setWantsKeyboardFocus (true);

        // The look sizes the list's font by its height: measured at the height it will have.
        setSize (200, listHeight);
        const auto font = getLookAndFeel().getComboBoxFont (*this);
        auto widest = 0.0f;

        for (const auto& item : items)
            widest = juce::jmax (widest, font.getStringWidthFloat (item));

        setSize (juce::jlimit (260, 560, (int) widest + 60), listHeight);
    }

    bool keyPressed (const juce::KeyPress& key) override
    {
        if (key == juce::KeyPress::returnKey)
            return false;

        if (key == juce::KeyPress::spaceKey)
        {
            showPopup();
            return true;
        }

        return juce::ComboBox::keyPressed (key);
    }

    void paintOverChildren (juce::Graphics& g) override
    {
        if (hasKeyboardFocus (true))
            drawFocusRingOnDark (g, getLocalBounds());
    }

    void focusGained (FocusChangeType) override { repaint(); }
    void focusLost (FocusChangeType) override { repaint(); }

private:
    static constexpr int listHeight = 26;
};

/** A box with the parts the framework leaves to its caller to own: the text, a list. */
class PromptBox final : public juce::AlertWindow
{
public:
    PromptBox (const juce::String& title, juce::MessageBoxIconType icon, juce::Component* associated)
        : juce::AlertWindow (title, {}, icon, associated)
    {
    }

    /** Adds the part below the ones before it, owned by the box. */
    template <typename Part>
    Part& addPart (std::unique_ptr<Part> part)
    {
        auto& added = *part;
        addCustomComponent (part.get());
        parts.push_back (std::move (part));
        return added;
    }

private:
    std::vector<std::unique_ptr<juce::Component>> parts;
};
} // namespace

std::unique_ptr<juce::AlertWindow> WindowPrompts::makeBox (MessageIcon icon, const juce::String& title,
                                                           const juce::String& text, const juce::String& firstButton,
                                                           const juce::String& secondButton, int numButtons) const
{
    // As the framework's own boxes: the first of two buttons returns 1, the second (or the
    // only) one 0 and takes Escape; the first letter of each presses it. Return is no shortcut
    // (see BoxKeys).
    auto box = std::make_unique<PromptBox> (title, iconType (icon), ownerWindow());
    const auto letterOf = [] (const juce::String& name)
    { return juce::KeyPress ((int) juce::CharacterFunctions::toLowerCase (name[0]), 0, 0); };

    if (numButtons == 1)
    {
        box->addButton (firstButton, 0, juce::KeyPress (juce::KeyPress::escapeKey));
    }
    else
    {
        const auto secondLetter =
            letterOf (secondButton) == letterOf (firstButton) ? juce::KeyPress() : letterOf (secondButton);
        box->addButton (firstButton, 1, letterOf (firstButton));
        box->addButton (secondButton, 0, juce::KeyPress (juce::KeyPress::escapeKey), secondLetter);
    }

    box->addPart (std::make_unique<BoxText> (text, *box));
    box->setDescription (title + ". " + text);
    return box;
}

juce::Button* WindowPrompts::buttonOf (juce::AlertWindow& box, int result)
{
    for (auto* child : box.getChildren())
        if (auto* button = dynamic_cast<juce::Button*> (child))
            if (button->getCommandID() == result)
                return button;

    return nullptr;
}

int WindowPrompts::runBox (juce::AlertWindow& box, int focusedResult) const
{
    if (owner != nullptr)
        owner->adopt (box);

    auto* focused = buttonOf (box, focusedResult);

    if (focused == nullptr)
        focused = buttonOf (box, 0);

    // The framework gives the keys to the first control of the focus order whenever the box's
    // window becomes active: the default button comes first.
    for (auto* child : box.getChildren())
        if (auto* button = dynamic_cast<juce::Button*> (child))
            button->setExplicitFocusOrder (button == focused ? 1 : 2);

    BoxKeys keys (box, focused);
    box.addKeyListener (&keys);
    box.enterModalState (true);

    // The box shows where the keys go from the start: on its default button.
    if (focused != nullptr)
        focused->grabKeyboardFocus();

    const auto result = box.runModalLoop();
    box.removeKeyListener (&keys);
    return result;
}

bool WindowPrompts::confirm (MessageIcon icon, const juce::String& title, const juce::String& text)
{
    auto box = makeBox (icon, title, text, TRANS ("OK"), TRANS ("Cancel"), 2);
    return runBox (*box) != 0;
}

void WindowPrompts::showMessage (MessageIcon icon, const juce::String& title, const juce::String& text)
{
    auto box = makeBox (icon, title, text, TRANS ("OK"), {}, 1);
    runBox (*box, 0);
}

bool WindowPrompts::confirmUpload (const juce::String& title, const juce::String& text, bool warned)
{
    auto box = makeBox (warned ? MessageIcon::warning : MessageIcon::question, title, text, TRANS ("Upload"),
                        TRANS ("Cancel"), 2);
    return runBox (*box, warned ? 0 : 1) != 0;
}

std::optional<int> WindowPrompts::chooseDevice (const juce::String& title, const juce::String& text,
                                                const juce::StringArray& devices)
{
    auto box = makeBox (MessageIcon::question, title, text, TRANS ("OK"), TRANS ("Cancel"), 2);
    auto* chooser = &static_cast<PromptBox&> (*box).addPart (std::make_unique<BoxList> (devices));

    if (owner != nullptr)
        owner->adopt (*box);

    // The list comes first in the focus order (see runBox).
    for (auto* child : box->getChildren())
        if (auto* button = dynamic_cast<juce::Button*> (child))
            button->setExplicitFocusOrder (2);

    chooser->setExplicitFocusOrder (1);
    BoxKeys keys (*box, buttonOf (*box, 1));
    box->addKeyListener (&keys);
    box->enterModalState (true);
    chooser->grabKeyboardFocus();
    const auto result = box->runModalLoop();
    box->removeKeyListener (&keys);

    if (result == 0 || chooser->getSelectedItemIndex() < 0)
        return std::nullopt;

    return chooser->getSelectedItemIndex();
}

void WindowPrompts::showFileLocation (const juce::String& title, const juce::String& text, const juce::File& file)
{
    const auto path = file.getFullPathName();
    auto box = makeBox (MessageIcon::information, title, text + "\n\n" + path, TRANS ("Copy path"), TRANS ("OK"), 2);

    if (runBox (*box) != 0)
        juce::SystemClipboard::copyTextToClipboard (path);
}

std::optional<juce::String> WindowPrompts::chooseFile (const juce::String& title, const juce::File& startFolder,
                                                       const juce::String& filePatterns)
{
    const auto folder = dialogStartFolder (startFolder);

#if JUCE_WINDOWS
    // The system's own dialog, owned by the main window.
    juce::FileChooser chooser (title, folder, filePatterns, true, false, ownerWindow());

    if (!chooser.browseForFileToOpen())
        return std::nullopt;

    return chooser.getResult().getFullPathName();
#else
    // The framework's dialog as a window of its own, so that it can belong to the main window.
    // Folders stay listed, so that the user can go into them.
    juce::WildcardFileFilter filter (filePatterns, "*", {});
    juce::FileBrowserComponent browser (
        juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles, folder, &filter, nullptr);
    FileDialog dialog (title, browser);
    dialog.centreWithDefaultSize (ownerWindow());

    if (owner != nullptr)
        owner->adopt (dialog);

    const auto chosen = dialog.runModalLoop() != 0;
    dialog.setVisible (false);

    if (!chosen)
        return std::nullopt;

    return browser.getSelectedFile (0).getFullPathName();
#endif
}

juce::File WindowPrompts::dialogStartFolder (const juce::File& wanted)
{
    return wanted.isDirectory() ? wanted : juce::File::getSpecialLocation (juce::File::userDocumentsDirectory);
}

std::optional<ContactDetails> WindowPrompts::askContactDetails()
{
    // A new form each time: a second report starts again from the prompts.
    ReportFormWindow form;

    if (owner != nullptr)
        owner->adopt (form.getWindow());

    return form.runModal();
}
} // namespace zelvo

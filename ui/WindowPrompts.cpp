#include "ui/WindowPrompts.h"

#include "report/ReportFormWindow.h"
#include "ui/FileDialog.h"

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

/** The text with every line too wide for its box broken at its last space that fits. The
    framework lays a box's text out for a width that grows with the text's length, then makes
    the box that wide plus the icon's column, up to 0.7 of the screen's width; at that cap it
    does not lay the text out anew, and a long line runs past the box's right edge. Texts that
    fit are left as they are, so that the framework balances their lines itself. */
juce::String withLongLinesBroken (const juce::String& title, const juce::String& text)
{
    auto& look = juce::LookAndFeel::getDefaultLookAndFeel();
    const auto font = look.getAlertWindowMessageFont();
    const auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay();

    if (display == nullptr)
        return text;

    // The framework's own layout of the text, and its cap on the box's width.
    constexpr float iconColumnAndMargins = 80.0f + 40.0f;
    const auto cap = 0.7f * (float) display->userArea.getWidth();
    const auto asked = 300.0f + 2.0f * std::sqrt (font.getHeight() * font.getStringWidthFloat (text));

    juce::AttributedString attributed;
    attributed.append (title, look.getAlertWindowTitleFont());
    attributed.append ("\n\n" + text, font);
    attributed.setJustification (juce::Justification::topLeft);
    juce::TextLayout layout;
    layout.createLayoutWithBalancedLineLengths (attributed, juce::jmin (asked, cap));

    if (layout.getWidth() + iconColumnAndMargins <= cap)
        return text;

    const auto widest = cap - iconColumnAndMargins - 20.0f;
    juce::StringArray lines;

    for (auto line : juce::StringArray::fromLines (text))
    {
        while (font.getStringWidthFloat (line) > widest)
        {
            auto space = line.lastIndexOfChar (' ');

            while (space > 0 && font.getStringWidthFloat (line.substring (0, space)) > widest)
                space = line.substring (0, space).lastIndexOfChar (' ');

            if (space <= 0)
                break;

            lines.add (line.substring (0, space));
            line = line.substring (space + 1);
        }

        lines.add (line);
    }

    return lines.joinIntoString ("\n");
}
} // namespace

std::unique_ptr<juce::AlertWindow> WindowPrompts::makeBox (MessageIcon icon, const juce::String& title,
                                                           const juce::String& text, const juce::String& firstButton,
                                                           const juce::String& secondButton, int numButtons) const
{
    // As the framework's own boxes: OK takes Return, Cancel Escape, a single button both.
    return std::unique_ptr<juce::AlertWindow> (juce::LookAndFeel::getDefaultLookAndFeel().createAlertWindow (
        title, withLongLinesBroken (title, text), firstButton, secondButton, {}, iconType (icon), numButtons,
        ownerWindow()));
}

int WindowPrompts::runBox (juce::AlertWindow& box) const
{
    if (owner != nullptr)
        owner->adopt (box);

    return box.runModalLoop();
}

bool WindowPrompts::confirm (MessageIcon icon, const juce::String& title, const juce::String& text)
{
    auto box = makeBox (icon, title, text, TRANS ("OK"), TRANS ("Cancel"), 2);
    return runBox (*box) != 0;
}

void WindowPrompts::showMessage (MessageIcon icon, const juce::String& title, const juce::String& text)
{
    auto box = makeBox (icon, title, text, TRANS ("OK"), {}, 1);
    runBox (*box);
}

bool WindowPrompts::confirmUpload (const juce::String& title, const juce::String& text)
{
    auto box = makeBox (MessageIcon::question, title, text, TRANS ("Upload"), TRANS ("Cancel"), 2);
    return runBox (*box) != 0;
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

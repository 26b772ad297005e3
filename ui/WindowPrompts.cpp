#include "ui/WindowPrompts.h"

#include "report/ReportForm.h"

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
} // namespace

bool WindowPrompts::confirm (MessageIcon icon, const juce::String& title, const juce::String& text)
{
    return juce::AlertWindow::showOkCancelBox (iconType (icon), title, text);
}

void WindowPrompts::showMessage (MessageIcon icon, const juce::String& title, const juce::String& text)
{
    juce::AlertWindow::showMessageBox (iconType (icon), title, text);
}

std::optional<juce::String> WindowPrompts::chooseFile (const juce::String& title, const juce::File& startFolder,
                                                       const juce::String& filePatterns)
{
    juce::FileChooser chooser (title, dialogStartFolder (startFolder), filePatterns);

    if (!chooser.browseForFileToOpen())
        return std::nullopt;

    return chooser.getResult().getFullPathName();
}

juce::File WindowPrompts::dialogStartFolder (const juce::File& wanted)
{
    return wanted.isDirectory() ? wanted : juce::File::getSpecialLocation (juce::File::userDocumentsDirectory);
}

std::optional<ContactDetails> WindowPrompts::askContactDetails()
{
    return showReportForm();
}
} // namespace zelvo

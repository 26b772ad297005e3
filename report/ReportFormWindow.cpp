#include "report/ReportFormWindow.h"

namespace zelvo
{
namespace
{
struct Field
{
    const char* name;
    const char* label;
    const char* prompt;
};

const Field fields[] = {
    {"CustomerName", NEEDS_TRANS ("Full Name:"), NEEDS_TRANS ("Please enter your full name here")},
    {"CustomerCountry", NEEDS_TRANS ("Country:"), NEEDS_TRANS ("Please enter your location here")},
    {"CustomerEmail", NEEDS_TRANS ("E-mail address:"), NEEDS_TRANS ("Please enter your e-mail address here")},
    {"CustomerTelephone", NEEDS_TRANS ("Telephone:"), NEEDS_TRANS ("Please enter your telephone number here")},
    {"CustomerComment", NEEDS_TRANS ("Other comments:"), NEEDS_TRANS ("Please enter any other comment here")},
};

/** What a field holds, for the report: a prompt left as it stands is the English prompt, since
    the report is read by the support team, whatever language the form spoke. */
juce::String valueOf (const juce::AlertWindow& window, const Field& field)
{
    const auto value = window.getTextEditorContents (field.name);
    return value == juce::translate (field.prompt) ? juce::String (field.prompt) : value;
}

/** The width a field needs to show its prompt whole: the text, the editor's indent and border,
    and room for the caret at its end. */
int widthToShowWhole (const juce::TextEditor& editor)
{
    constexpr int caretRoom = 4;
    return (int) std::ceil (editor.getFont().getStringWidthFloat (editor.getText())) + editor.getLeftIndent() +
           editor.getBorder().getLeftAndRight() + caretRoom;
}
} // namespace

const juce::StringArray& ReportFormWindow::fieldNames()
{
    static const juce::StringArray names = []
    {
        juce::StringArray result;

        for (const auto& field : fields)
            result.add (field.name);

        return result;
    }();

    return names;
}

ReportFormWindow::ReportFormWindow()
    : window (TRANS ("Additional User Information"),
              TRANS ("Please fill in the details below to get in touch with the Zelvo Audio support team."),
              juce::MessageBoxIconType::QuestionIcon, nullptr)
{
    // The prompts are real text; the framework's editors select it all on focus, so typing
    // replaces a prompt and an untouched one is read back as the value.
    for (const auto& field : fields)
        window.addTextEditor (field.name, juce::translate (field.prompt), juce::translate (field.label));

    keepPromptsWhole();

    // The framework puts its buttons first in the focus order: the fields come first here, so
    // the form opens with the keys in its first field, its prompt selected.
    for (const auto& field : fields)
        window.getTextEditor (field.name)->setExplicitFocusOrder (1);

    window.addButton (TRANS ("OK"), ok, juce::KeyPress (juce::KeyPress::returnKey));
    window.addButton (TRANS ("Skip"), skip, juce::KeyPress (juce::KeyPress::escapeKey));

    // Note the answer at the click itself, so it is known with or without a modal loop.
    for (int i = 0; i < window.getNumChildComponents(); ++i)
    {
        if (auto* button = dynamic_cast<juce::TextButton*> (window.getChildComponent (i)))
        {
            button->onClick = [this, button, exitAlert = button->onClick]
            {
                answer = button->getCommandID();

                if (exitAlert != nullptr)
                    exitAlert();
            };
        }
    }
}

void ReportFormWindow::keepPromptsWhole()
{
    // The framework sizes the form by its message and gives each field 80 % of its width: a
    // longer prompt (German and French run a third longer than English) would be cut. An empty
    // part as wide as the widest prompt widens the form, which the fields then follow.
    int widest = 0;
    bool cut = false;

    for (const auto& field : fields)
    {
        const auto& editor = *window.getTextEditor (field.name);
        widest = juce::jmax (widest, widthToShowWhole (editor));
        cut = cut || widthToShowWhole (editor) > editor.getWidth();
    }

    if (!cut)
        return;

    promptWidth.setSize (widest + 2, 0); // the fields take 80 % of it, rounded down
    window.addCustomComponent (&promptWidth);
}

std::optional<ContactDetails> ReportFormWindow::runModal()
{
    const auto result = window.runModalLoop();

    if (!answer.has_value())
        answer = result;

    return getDetails();
}

std::optional<ContactDetails> ReportFormWindow::getDetails() const
{
    if (!answer.has_value() || *answer == skip)
        return std::nullopt;

    return readFields();
}

ContactDetails ReportFormWindow::readFields() const
{
    ContactDetails details;
    details.name = valueOf (window, fields[0]);
    details.country = valueOf (window, fields[1]);
    details.email = valueOf (window, fields[2]);
    details.telephone = valueOf (window, fields[3]);
    details.comment = valueOf (window, fields[4]);
    return details;
}
} // namespace zelvo

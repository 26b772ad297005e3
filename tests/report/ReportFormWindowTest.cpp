#include "report/ReportFormWindow.h"

#include "report/UserInputBlock.h"
#include "ui/WindowLanguage.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

namespace zelvo
{
namespace
{
const juce::StringArray prompts{"Please enter your full name here", "Please enter your location here",
                                "Please enter your e-mail address here", "Please enter your telephone number here",
                                "Please enter any other comment here"};

juce::TextEditor& field (ReportFormWindow& form, const juce::String& name)
{
    auto* editor = form.getWindow().getTextEditor (name);
    EXPECT_NE (editor, nullptr) << name;
    return *editor;
}

// As the window's peer delivers a key: to the focused component, then up its parents until used.
void pressKey (juce::Component& focused, const juce::KeyPress& key)
{
    for (auto* target = &focused; target != nullptr; target = target->getParentComponent())
        if (target->keyPressed (key))
            return;
}

// A button press reaches the window as a posted message; deliver what is pending.
void deliverMessages (ReportFormWindow& form)
{
    for (int i = 0; i < 200 && !form.hasAnswer(); ++i)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (0);
}

// A new form has messages of its own pending (its editors' texts are set through values that
// notify later); the modal loop delivers them before the user can type, and so does this.
void settle (ReportFormWindow& form)
{
    for (int i = 0; i < 20; ++i)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (0);

    ASSERT_FALSE (form.hasAnswer());
}

// The tool runs as a standalone app, where the framework ignores X errors (a window manager's
// atoms missing under a bare X server); a test process has to do that itself.
void ignoreXErrorsAsTheToolDoes()
{
    using Handler = int (*) (void*, void*);
    using SetHandler = Handler (*) (Handler);

    if (auto* x11 = dlopen ("libX11.so.6", RTLD_LAZY))
        if (auto setHandler = reinterpret_cast<SetHandler> (dlsym (x11, "XSetErrorHandler")))
            setHandler ([] (void*, void*) { return 0; });
}

class ReportFormWindowTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { ignoreXErrorsAsTheToolDoes(); }
};

void typeInto (juce::TextEditor& editor, const juce::String& text)
{
    editor.focusGained (juce::Component::focusChangedByTabKey);
    editor.insertTextAtCaret (text);
    EXPECT_EQ (editor.getText(), text);
}

TEST_F (ReportFormWindowTest, IsTheQuestionFormWithFivePromptedFieldsAndTwoButtons)
{
    ReportFormWindow form;
    settle (form);
    auto& window = form.getWindow();

    EXPECT_EQ (window.getName(), "Additional User Information");
    EXPECT_EQ (window.getDescription(),
               "Additional User Information. Please fill in the details below to get in touch with the Zelvo Audio "
               "support team.");
    EXPECT_EQ (window.getAlertType(), juce::MessageBoxIconType::QuestionIcon);
    int editors = 0;

    for (auto* child : window.getChildren())
        editors += dynamic_cast<juce::TextEditor*> (child) != nullptr ? 1 : 0;

    EXPECT_EQ (editors, 5);

    for (int i = 0; i < ReportFormWindow::fieldNames().size(); ++i)
    {
        auto& editor = field (form, ReportFormWindow::fieldNames()[i]);
        EXPECT_EQ (editor.getText(), prompts[i]);
        EXPECT_EQ (editor.getPasswordCharacter(), 0);
    }

    juce::StringArray buttons;

    for (auto* child : window.getChildren())
        if (auto* button = dynamic_cast<juce::TextButton*> (child))
            buttons.add (button->getButtonText() + "=" + juce::String (button->getCommandID()));

    EXPECT_EQ (buttons.joinIntoString (" "), "OK=1 Skip=0");
}

// The form opens with the keys where the framework puts them when it shows a window: in its
// default component, here the first field, whose prompt is selected so that typing replaces it.
TEST_F (ReportFormWindowTest, OpensWithTheKeysInItsFirstFieldItsPromptSelected)
{
    ReportFormWindow form;
    settle (form);
    auto& window = form.getWindow();
    const auto traverser = window.createKeyboardFocusTraverser();
    ASSERT_NE (traverser, nullptr);
    EXPECT_EQ (traverser->getDefaultComponent (&window), &field (form, "CustomerName"));

    // Tab goes down the fields, then to the buttons.
    juce::StringArray order;

    for (auto* component : traverser->getAllComponents (&window))
        order.add (component->getName().isNotEmpty() ? component->getName() : component->getTitle());

    EXPECT_EQ (order.joinIntoString (" ").upToFirstOccurrenceOf (" OK", false, false),
               ReportFormWindow::fieldNames().joinIntoString (" "));

    auto& first = field (form, "CustomerName");
    first.focusGained (juce::Component::focusChangedDirectly);
    EXPECT_EQ (first.getHighlightedText(), prompts[0]);
}

TEST_F (ReportFormWindowTest, ReturnInAFieldWithUntouchedPromptsGivesThePrompts)
{
    ReportFormWindow form;
    settle (form);
    pressKey (field (form, "CustomerEmail"), juce::KeyPress (juce::KeyPress::returnKey));
    deliverMessages (form);

    const auto details = form.getDetails();
    ASSERT_TRUE (details.has_value());
    EXPECT_EQ (
        juce::StringArray (details->name, details->country, details->email, details->telephone, details->comment),
        prompts);
}

// The report goes to the support team in English: a prompt shown in the user's language and left
// untouched goes in as its English prompt; what the user typed goes in as typed.
TEST_F (ReportFormWindowTest, AnUntouchedTranslatedPromptGoesIntoTheReportInEnglish)
{
    // The tool's language for this test only.
    struct Translation
    {
        ~Translation() { juce::LocalisedStrings::setCurrentMappings (nullptr); }
    } translation;

    juce::LocalisedStrings::setCurrentMappings (
        new juce::LocalisedStrings ("language: Test\n"
                                    "\"Please enter your full name here\" = \"Bitte geben Sie Ihren Namen ein\"\n"
                                    "\"Please enter your location here\" = \"Bitte geben Sie Ihren Ort ein\"\n"
                                    "\"Country:\" = \"Land:\"\n",
                                    false));

    ReportFormWindow form;
    settle (form);
    EXPECT_EQ (field (form, "CustomerName").getText(), "Bitte geben Sie Ihren Namen ein");
    typeInto (field (form, "CustomerCountry"), "Bitte geben Sie Ihren Ort ein, Wien");
    pressKey (field (form, "CustomerEmail"), juce::KeyPress (juce::KeyPress::returnKey));
    deliverMessages (form);

    const auto details = form.getDetails();
    ASSERT_TRUE (details.has_value());
    EXPECT_EQ (details->name, prompts[0]);
    EXPECT_EQ (details->country, "Bitte geben Sie Ihren Ort ein, Wien");
    EXPECT_EQ (details->email, prompts[2]);
}

// German and French prompts run a third longer than the English ones the framework sizes the
// form for: each stands whole in its field, the buttons inside the form.
TEST_F (ReportFormWindowTest, EveryPromptAndButtonStandsWholeInEveryLanguage)
{
    for (const auto* language : {"en", "de", "fr", "es", "it", "nl", pseudoLanguageCode})
    {
        speakLanguage (language, {});
        ReportFormWindow form;
        settle (form);
        auto& window = form.getWindow();

        for (const auto& name : ReportFormWindow::fieldNames())
        {
            const auto& editor = field (form, name);
            const auto room = editor.getWidth() - editor.getLeftIndent() - editor.getBorder().getLeftAndRight();
            EXPECT_LE (editor.getFont().getStringWidthFloat (editor.getText()), (float) room)
                << language << ", " << name << ": \"" << editor.getText() << "\" in " << room << " px";
        }

        for (auto* child : window.getChildren())
            if (auto* button = dynamic_cast<juce::TextButton*> (child))
                EXPECT_TRUE (window.getLocalBounds().contains (button->getBounds()))
                    << language << ", " << button->getButtonText() << " at " << button->getBounds().toString();
    }

    juce::LocalisedStrings::setCurrentMappings (nullptr);
}

TEST_F (ReportFormWindowTest, TypingReplacesThePromptOfTheFocusedField)
{
    ReportFormWindow form;
    settle (form);
    typeInto (field (form, "CustomerName"), "Ada Lovelace");
    typeInto (field (form, "CustomerCountry"), "UK");
    typeInto (field (form, "CustomerEmail"), "ada@example.org");
    typeInto (field (form, "CustomerTelephone"), "+44 1");
    typeInto (field (form, "CustomerComment"), "");
    pressKey (field (form, "CustomerComment"), juce::KeyPress (juce::KeyPress::returnKey));
    deliverMessages (form);

    const auto details = form.getDetails();
    ASSERT_TRUE (details.has_value());
    EXPECT_EQ (
        buildUserInputBlock (details),
        "\n-------------------- Additional User Input --------------------\n\n"
        "Name: \t\tAda Lovelace\nCountry: \tUK\nEmail: \t\tada@example.org\nTelephone: \t+44 1\nComments: \t\n\n");
}

TEST_F (ReportFormWindowTest, EscapeInAFieldSkips)
{
    ReportFormWindow form;
    settle (form);
    typeInto (field (form, "CustomerName"), "Ada");
    pressKey (field (form, "CustomerName"), juce::KeyPress (juce::KeyPress::escapeKey));
    deliverMessages (form);

    ASSERT_TRUE (form.hasAnswer());
    EXPECT_FALSE (form.getDetails().has_value());
    EXPECT_EQ (buildUserInputBlock (form.getDetails()),
               "\n-------------------- Additional User Input --------------------\n\nSkipped.\n\n");
}

TEST_F (ReportFormWindowTest, ASecondFormStartsFromThePrompts)
{
    {
        ReportFormWindow first;
        settle (first);
        typeInto (field (first, "CustomerName"), "Ada");
        pressKey (field (first, "CustomerName"), juce::KeyPress (juce::KeyPress::returnKey));
        deliverMessages (first);
        ASSERT_EQ (first.getDetails()->name, "Ada");
    }

    ReportFormWindow second;
    settle (second);
    EXPECT_EQ (field (second, "CustomerName").getText(), prompts[0]);
    EXPECT_FALSE (second.hasAnswer());
}
} // namespace
} // namespace zelvo

// The boxes of the window as the prompts make them: the whole text and the whole buttons inside
// the box, at any length of text. The boxes are top-level windows, which the framework makes
// only on a display with a window manager.
#include "tests/update/SimulatedSession.h"
#include "ui/AlertBoxLook.h"
#include "ui/WindowLanguage.h"
#include "ui/WindowPrompts.h"
#include "update/UpdateRunner.h"

#include <gtest/gtest.h>

// The X11 headers define macros that clash with the test framework: they come last.
#include "DisplayWatcher.h"

namespace zelvo
{
namespace
{
/** The failure box of a manual upload of a PIC file without its end-of-file record. */
juce::String refusedFileBoxText()
{
    SimulatedSession sim (scenarioWith (R"([
        { "deviceId": 5, "platformVersion": "0.2", "appVersion": "2.6", "serialNumber": 1001 },
        { "deviceId": 3, "appVersion": "4.8", "dspAppVersion": "5.1", "dspBootloaderVersion": "1.1",
          "serialNumber": 2001 } ])",
                                        "[]", true));
    const auto file = juce::File::createTempFile ("broken.pic");
    EXPECT_TRUE (file.replaceWithText (":020000000102FB\n"));
    sim.prompts.chosenFile = file.getFullPathName();
    runUpdate (sim.session, true, 1);
    file.deleteFile();

    return sim.prompts.messages.empty() ? juce::String() : sim.prompts.messages.back().text;
}

/** A text far longer than the screen: long sentences (in German, whose words run long) on many lines. */
juce::String longGermanText()
{
    juce::String text = "Aktualisierung FEHLGESCHLAGEN !\n\n";

    for (int line = 1; line <= 90; ++line)
        text << "Zeile " << line
             << ": Die Firmwaredatei wurde abgelehnt, bevor irgendetwas an das Gerät gesendet wurde; "
                "Lautsprecherverbindungsüberprüfung erforderlich.\n";

    return text;
}

/** One paragraph past the 2048 characters the framework's own box message keeps. */
juce::String longParagraph()
{
    juce::String text;

    while (text.length() < 3000)
        text << "The file was refused before anything was sent. ";

    return text + "END";
}

struct BoxParts
{
    juce::TextEditor* text = nullptr;
    juce::Array<juce::Button*> buttons;
};

BoxParts partsOf (juce::Component& box)
{
    BoxParts parts;

    for (auto* child : box.getChildren())
    {
        if (auto* button = dynamic_cast<juce::Button*> (child))
            parts.buttons.add (button);

        for (auto* grandChild : child->getChildren())
            if (auto* editor = dynamic_cast<juce::TextEditor*> (grandChild))
                parts.text = editor;
    }

    return parts;
}

bool scrolls (juce::TextEditor& editor)
{
    for (auto* child : editor.getChildren())
        if (auto* viewport = dynamic_cast<juce::Viewport*> (child))
            return viewport->getVerticalScrollBar().isVisible();

    return false;
}

class PromptBox : public WindowManagedTest
{
protected:
    void SetUp() override
    {
        WindowManagedTest::SetUp();
        juce::LookAndFeel::setDefaultLookAndFeel (&look);
    }

    void TearDown() override { juce::LookAndFeel::setDefaultLookAndFeel (nullptr); }

    AlertBoxLook look;
};
} // namespace

TEST (PromptBoxText, TheRefusedFilesBoxSaysNothingWasSent)
{
    const auto text = refusedFileBoxText();
    EXPECT_TRUE (text.startsWith ("Update FAILED !")) << text;
    EXPECT_TRUE (text.contains ("failed during upload with code [0]")) << text;
    EXPECT_TRUE (text.contains ("Cause: the file was refused before anything was sent: No end of file record in "
                                "hex file\n"))
        << text;
    EXPECT_TRUE (text.contains ("What to do: Nothing was written to the device")) << text;
}

// A box as tall as its text allows, its buttons whole below the text, which scrolls where the
// screen's work area would cut it.
TEST_F (PromptBox, EveryTextIsWholeInsideTheBoxAboveWholeButtons)
{
    const struct
    {
        const char* name;
        juce::String text;
        bool mayScroll;
    } rows[] = {
        {"refused file", refusedFileBoxText(), false},
        {"short", "Update finished !\n\n", false},
        {"long German lines", longGermanText(), true},
        {"paragraph past 2048 characters", longParagraph(), true},
    };

    const auto work = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay()->userArea;

    for (const auto& row : rows)
    {
        for (const auto numButtons : {1, 2})
        {
            SCOPED_TRACE (juce::String (row.name) + ", buttons: " + juce::String (numButtons));
            ASSERT_TRUE (row.text.isNotEmpty());
            WindowPrompts prompts;
            auto box =
                prompts.makeBox (MessageIcon::warning, "Zelvo Update Tool", row.text, "OK", "Cancel", numButtons);
            const auto parts = partsOf (*box);
            ASSERT_NE (parts.text, nullptr) << "no text field: the box's text is the framework's own message, cut "
                                               "at 2048 characters and drawn under the buttons when tall";
            ASSERT_EQ (parts.buttons.size(), numButtons);

            EXPECT_LE (box->getHeight(), work.getHeight() - 50);
            EXPECT_LE (box->getWidth(), work.getWidth());
            EXPECT_EQ (parts.text->getText(), row.text) << "the whole text, none of it cut";

            const auto textBounds = box->getLocalArea (parts.text, parts.text->getLocalBounds());
            EXPECT_TRUE (box->getLocalBounds().contains (textBounds)) << textBounds.toString();
            EXPECT_GE (textBounds.getX(), 80) << "clear of the icon's column";

            for (auto* button : parts.buttons)
            {
                EXPECT_TRUE (box->getLocalBounds().reduced (2).contains (button->getBounds()))
                    << button->getButtonText() << " " << button->getBounds().toString() << " in "
                    << box->getLocalBounds().toString();
                EXPECT_GE (button->getY(), textBounds.getBottom()) << button->getButtonText();
                EXPECT_GE (button->getHeight(), 20);
            }

            // What the field does not show, it scrolls to.
            if (parts.text->getTextHeight() > parts.text->getHeight())
                EXPECT_TRUE (row.mayScroll && scrolls (*parts.text));
        }
    }
}

// The buttons as each language names them: whole, and inside the box.
TEST_F (PromptBox, EveryLanguagesButtonsStandInsideTheBox)
{
    const std::pair<const char*, const char*> pairs[] = {{"Copy path", "OK"}, {"Upload", "Cancel"}, {"OK", "Cancel"}};

    for (const auto* language : {"en", "de", "fr", "es", "it", "nl", pseudoLanguageCode})
    {
        speakLanguage (language, {});

        for (const auto& [first, second] : pairs)
        {
            WindowPrompts prompts;
            auto box =
                prompts.makeBox (MessageIcon::information, "Zelvo Update Tool", juce::translate ("Update finished !"),
                                 juce::translate (first), juce::translate (second), 2);

            for (auto* button : partsOf (*box).buttons)
            {
                const auto font =
                    look.getTextButtonFont (*dynamic_cast<juce::TextButton*> (button), button->getHeight());
                EXPECT_LE (font.getStringWidthFloat (button->getButtonText()), (float) button->getWidth())
                    << language << ": " << button->getButtonText();
                EXPECT_TRUE (box->getLocalBounds().reduced (2).contains (button->getBounds()))
                    << language << ": " << button->getButtonText() << " " << button->getBounds().toString() << " in "
                    << box->getLocalBounds().toString();
            }
        }
    }

    juce::LocalisedStrings::setCurrentMappings (nullptr);
}
} // namespace zelvo

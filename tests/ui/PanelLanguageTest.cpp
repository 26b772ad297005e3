// The panel in the pseudo-language: every text a user can read on it is looked up (it carries
// the pseudo-language's markers) and stands whole in its control; and a language chosen in
// Settings is spoken at once.

#include "tests/IgnoreXErrors.h"
#include "tests/ScopedEnvironmentVariable.h"
#include "tests/TemporaryHome.h"
#include "tests/ui/PanelRig.h"
#include "ui/DevicesTable.h"
#include "ui/FileDialog.h"
#include "ui/WindowLanguage.h"

#include <gtest/gtest.h>

namespace zelvo
{
namespace
{
/** One text as the user reads it, and where it stood. */
struct ShownText
{
    juce::String where, text;
};

/** Values the window shows as they come: ports, language names, the maker's address. */
bool isValue (const juce::String& line)
{
    static const juce::StringArray values{"COM1",
                                          "COM3",
                                          "COM4",
                                          "English",
                                          "Deutsch",
                                          "Italiano",
                                          "Nederlands",
                                          "Zelvo Audio Ltd.",
                                          "www.zelvo-audio.example",
                                          "support@zelvo-audio.example"};
    return values.contains (line) || line.startsWith ("Espa") || line.startsWith ("Fran");
}

/** True when every line of the text is a value or carries the pseudo-language's markers. */
bool looksLookedUp (const juce::String& text)
{
    juce::StringArray lines;
    lines.addTokens (text, "\n", {});

    for (const auto& line : lines)
        if (line.trim().isNotEmpty() && !isValue (line) && !(line.startsWith ("[!") && line.endsWith ("!]")))
            return false;

    return true;
}

bool isShownIn (const juce::Component& control, const juce::Component& panel)
{
    for (auto* c = &control; c != nullptr && c != &panel; c = c->getParentComponent())
        if (!c->isVisible())
            return false;

    return true;
}

void collectTexts (const juce::Component& panel, const juce::Component& parent, std::vector<ShownText>& texts)
{
    for (auto* child : parent.getChildren())
    {
        collectTexts (panel, *child, texts);

        // The console pane mirrors the log, which stays English.
        if (!isShownIn (*child, panel) || child->getComponentID() == "consoleEditor")
            continue;

        const auto id = child->getComponentID();

        if (auto* label = dynamic_cast<const juce::Label*> (child))
            texts.push_back ({id, label->getText()});
        else if (auto* button = dynamic_cast<const juce::TextButton*> (child))
            texts.push_back ({id, button->getButtonText()});
        else if (auto* chooser = dynamic_cast<const juce::ComboBox*> (child))
        {
            texts.push_back (
                {id, chooser->getNumItems() > 0 ? chooser->getText() : chooser->getTextWhenNoChoicesAvailable()});

            for (int i = 0; i < chooser->getNumItems(); ++i)
                texts.push_back ({id + " item", chooser->getItemText (i)});
        }
        else if (auto* header = dynamic_cast<const juce::TableHeaderComponent*> (child))
        {
            for (int i = 0; i < header->getNumColumns (true); ++i)
                texts.push_back ({"devicesTable column", header->getColumnName (header->getColumnIdOfIndex (i, true))});
        }
    }
}

std::vector<ShownText> panelTexts (PanelRig& rig)
{
    std::vector<ShownText> texts;
    collectTexts (*rig.panel, *rig.panel, texts);

    for (const auto& name : rig.panel->getMenuBarNames())
        texts.push_back ({"menu bar", name});

    const auto menu = rig.panel->getMenuForIndex (0, {}); // outlives the iterator that walks it

    for (juce::PopupMenu::MenuItemIterator item (menu); item.next();)
        if (!item.getItem().isSeparator)
            texts.push_back ({"menu", item.getItem().text});

    for (const auto& row : rig.panel->getDevicesModel().rows())
        if (!row.isDevice)
            texts.push_back ({"devicesTable decision", row.decision});

    return texts;
}

/** Fails naming every text that was not looked up. */
void expectEveryTextLookedUp (const std::vector<ShownText>& texts, const juce::String& screen)
{
    for (const auto& [where, text] : texts)
        EXPECT_TRUE (looksLookedUp (text)) << screen << ", " << where << ": \"" << text << "\"";
}

/** How many lines the text takes when each of its lines is broken at spaces to the width, as
    the framework does before it squeezes; -1 when a word alone is wider. */
int linesNeeded (const juce::String& text, const juce::Font& font, float width)
{
    int lines = 0;
    juce::StringArray paragraphs;
    paragraphs.addTokens (text, "\n", {});

    for (const auto& paragraph : paragraphs)
    {
        juce::StringArray words;
        words.addTokens (paragraph, " ", {});
        juce::String line;
        ++lines;

        for (const auto& word : words)
        {
            if (font.getStringWidthFloat (word) > width)
                return -1;

            const auto longer = line.isEmpty() ? word : line + " " + word;

            if (font.getStringWidthFloat (longer) <= width)
                line = longer;
            else
            {
                ++lines;
                line = word;
            }
        }
    }

    return lines;
}

/** Fails naming every label or button whose text does not stand whole in its bounds, in the
    font and room the control draws it with; the framework's squeezing of a text and its "..."
    count as cut. */
void expectEveryTextWhole (const juce::Component& panel, const juce::Component& parent, const juce::String& screen)
{
    for (auto* child : parent.getChildren())
    {
        expectEveryTextWhole (panel, *child, screen);

        if (!isShownIn (*child, panel))
            continue;

        juce::String text;
        juce::Font font;
        float width = 0.0f;
        int maxLines = 1;

        if (auto* label = dynamic_cast<const juce::Label*> (child))
        {
            // As the label draws: inside its border, as many lines as its height holds.
            const auto area = label->getBorderSize().subtractedFrom (label->getLocalBounds());
            text = label->getText();
            font = label->getFont();
            width = (float) area.getWidth();
            maxLines = juce::jmax (1, (int) ((float) area.getHeight() / font.getHeight()));
        }
        else if (auto* chooser = dynamic_cast<const juce::ComboBox*> (child))
        {
            // Each choice, once chosen, stands in the chooser's own label (checked below as a
            // label for the one chosen now).
            for (auto* part : chooser->getChildren())
                if (auto* label = dynamic_cast<const juce::Label*> (part))
                {
                    const auto area = label->getBorderSize().subtractedFrom (label->getLocalBounds());

                    for (int i = 0; i < chooser->getNumItems(); ++i)
                        EXPECT_EQ (linesNeeded (chooser->getItemText (i), label->getFont(), (float) area.getWidth()), 1)
                            << screen << ", " << chooser->getComponentID() << ": \"" << chooser->getItemText (i)
                            << "\" does not fit its " << area.getWidth() << " px";
                }

            continue;
        }
        else if (auto* button = dynamic_cast<const juce::TextButton*> (child))
        {
            // As the framework's drawButtonText: indents by the font and the corner, two lines.
            auto& look = button->getLookAndFeel();
            font = look.getTextButtonFont (*const_cast<juce::TextButton*> (button), button->getHeight());
            const auto fontHeight = juce::roundToInt (font.getHeight() * 0.6f);
            const auto corner = juce::jmin (button->getHeight(), button->getWidth()) / 2;
            const auto indent = juce::jmin (fontHeight, 2 + corner / 2);
            text = button->getButtonText();
            width = (float) (button->getWidth() - 2 * indent);
            maxLines = 2;
        }
        else
            continue;

        if (text.isEmpty())
            continue;

        const auto lines = linesNeeded (text, font, width);
        EXPECT_TRUE (lines > 0 && lines <= maxLines)
            << screen << ", " << child->getComponentID() << ": \"" << text << "\" needs " << lines << " of " << maxLines
            << " lines of " << width << " px";
    }
}

/** Fails naming every column name and cell of the Devices table that does not stand whole in
    its column: the names as the framework's look draws them (bold, half the header's height, 4 px
    in from either side), the cells as the table does (4 px in, 2 px before the column's end). */
void expectEveryTableTextWhole (const DevicesTable& table, const DevicesModel& model, const juce::String& screen)
{
    auto& columns = const_cast<DevicesTable&> (table).getHeader();
    const juce::Font nameFont ((float) table.getHeaderHeight() * 0.5f, juce::Font::bold);

    for (int id = DevicesTable::positionColumn; id <= DevicesTable::decisionColumn; ++id)
    {
        const auto width = (float) columns.getColumnWidth (id);
        const auto name = columns.getColumnName (id);
        EXPECT_LE (nameFont.getStringWidthFloat (name), width - 8) << screen << ", column \"" << name << "\"";

        for (int row = 0; row < (int) model.rows().size(); ++row)
        {
            const juce::Font cellFont (14.0f,
                                       model.rows()[(size_t) row].isDevice ? juce::Font::bold : juce::Font::plain);
            const auto cell = table.cellText (row, id);
            EXPECT_LE (cellFont.getStringWidthFloat (cell), width - 6)
                << screen << ", column \"" << name << "\", row " << row << ": \"" << cell << "\"";
        }
    }
}

/** A chain whose Devices table says every kind of decision: a controller forced by its device
    ID, a loudspeaker forced by its invalid DSP image, one behind, one newer, one with a bass
    module. */
const juce::String everyDecisionChain = R"({ "ports": ["COM3"], "chainPort": "COM3", "devices": [
    { "deviceId": 7, "appVersion": "3.8", "serialNumber": 1001 },
    { "deviceId": 67, "appVersion": "4.9", "serialNumber": 2001 },
    { "deviceId": 3, "appVersion": "4.8", "serialNumber": 2002 },
    { "deviceId": 3, "appVersion": "9.9", "serialNumber": 2003 },
    { "deviceId": 4, "appVersion": "4.8", "lmxAppVersion": "1.0", "serialNumber": 2004 } ] })";

InMemorySettings speaking (const juce::String& language)
{
    auto settings = remembering ("COM3");
    settings.values[languageSettingKey] = language;
    return settings;
}
} // namespace

TEST (PanelLanguage, EveryTextOfEveryViewAndTheMenuIsLookedUp)
{
    PanelRig rig (chainWith (3), "COM3", {}, true, speaking (pseudoLanguageCode));

    expectEveryTextLookedUp (panelTexts (rig), "Main");

    rig.panel->searchAgain();
    expectEveryTextLookedUp (panelTexts (rig), "Main after a search");
    EXPECT_TRUE (looksLookedUp (rig.panel->getSearchNote())) << rig.panel->getSearchNote();

    for (const auto& [item, screen] :
         {std::pair (UserInterface::aboutItem, "About"), std::pair (UserInterface::settingsItem, "Settings"),
          std::pair (UserInterface::devicesItem, "Devices")})
    {
        rig.panel->menuItemSelected (item, 0);
        expectEveryTextLookedUp (panelTexts (rig), screen);
    }

    EXPECT_FALSE (rig.panel->getDevicesModel().rows().empty());

    // An update the user cancels: the note about it.
    rig.panel->setView (UserInterface::Main);
    rig.prompts.confirmAnswer = false;
    rig.panel->buttonClicked (&dynamic_cast<juce::Button&> (rig.child ("updateButton")));
    EXPECT_TRUE (looksLookedUp (rig.panel->getOutcomeNote())) << rig.panel->getOutcomeNote();
    juce::LocalisedStrings::setCurrentMappings (nullptr);
}

TEST (PanelLanguage, NoTextIsCutInAnyViewInEveryLanguage)
{
    // A chain of three and one that does not answer: the labels and notes of both.
    for (const auto numDevices : {3, 0})
    {
        for (const auto* language : {"en", "de", "fr", "es", "it", "nl", pseudoLanguageCode})
        {
            PanelRig rig (chainWith (numDevices), "COM3", {}, true, speaking (language));
            rig.panel->searchAgain();

            for (const auto mode :
                 {UserInterface::Main, UserInterface::About, UserInterface::Settings, UserInterface::Devices})
            {
                rig.panel->setView (mode);

                if (mode == UserInterface::Devices)
                    rig.panel->readDevices();

                expectEveryTextWhole (*rig.panel, *rig.panel,
                                      juce::String (language) + ", " + juce::String (numDevices) + " devices, view " +
                                          juce::String ((int) mode));
            }
        }
    }
}

TEST (PanelLanguage, EveryColumnNameAndCellOfTheDevicesTableStandsWholeInEveryLanguage)
{
    for (const auto* language : {"en", "de", "fr", "es", "it", "nl", pseudoLanguageCode})
    {
        PanelRig rig (everyDecisionChain, "COM3", {}, true, speaking (language));
        rig.panel->menuItemSelected (UserInterface::devicesItem, 0);
        const auto& model = rig.panel->getDevicesModel();
        ASSERT_GE (model.rows().size(), 10u) << "the chain was not read";

        juce::StringArray decisions;

        for (const auto& row : model.rows())
            if (!row.isDevice)
                decisions.addIfNotAlreadyThere (row.decision);

        EXPECT_GE (decisions.size(), 5) << language << ": " << decisions.joinIntoString (" | ");
        expectEveryTableTextWhole (dynamic_cast<const DevicesTable&> (rig.child ("devicesTable")), model, language);
    }

    juce::LocalisedStrings::setCurrentMappings (nullptr);
}

// The framework's file dialog (the tool's own on Linux) speaks the window's language too: its
// buttons, the name field's label, the places and the up button's tooltip. Paths are values.
TEST (PanelLanguage, TheFileDialogsOwnTextsAreLookedUp)
{
    // The dialog is a window of its own (not shown here).
    ignoreXErrorsAsTheToolDoes();
    speakLanguage (pseudoLanguageCode, {});
    {
        juce::WildcardFileFilter filter ("*.hex;*.pic;*.ldr", "*", {});
        juce::FileBrowserComponent browser (
            juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles,
            juce::File::getSpecialLocation (juce::File::tempDirectory), &filter, nullptr);
        FileDialog dialog (juce::translate ("Select firmware file"), browser);

        std::vector<ShownText> texts;
        collectTexts (dialog, dialog, texts);
        std::function<void (juce::Component&)> collectTooltips = [&] (juce::Component& parent)
        {
            for (auto* child : parent.getChildren())
            {
                if (auto* tipped = dynamic_cast<juce::SettableTooltipClient*> (child))
                    texts.push_back ({"tooltip", tipped->getTooltip()});

                collectTooltips (*child);
            }
        };
        collectTooltips (dialog);

        std::vector<ShownText> words;
        std::copy_if (texts.begin(), texts.end(), std::back_inserter (words),
                      [] (const ShownText& shown) { return !shown.text.startsWith ("/"); });

        EXPECT_GE (words.size(), 6u) << "the dialog's buttons, label, places and tooltip";
        expectEveryTextLookedUp (words, "file dialog");
    }
    juce::LocalisedStrings::setCurrentMappings (nullptr);
}

// The box that says the device library is missing names the file in the window's language; the
// console says it in English, as the log does.
TEST (PanelLanguage, TheMissingLibrarysBoxSpeaksTheWindowsLanguageAndTheConsoleEnglish)
{
    const auto missing =
        juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("nowhere/libZelvoInterface.so");
    const auto loaded = SharedDeviceLibrary::load (missing);
    ASSERT_EQ (loaded.library, nullptr);

    PanelRig rig (chainWith (3), "COM3", loaded.errorIn, false, speaking (pseudoLanguageCode));
    rig.panel->showLibraryError();
    ASSERT_EQ (rig.prompts.messages.size(), 1u);

    std::vector<ShownText> texts{{"box title", rig.prompts.messages[0].title}};
    juce::StringArray lines;
    lines.addLines (rig.prompts.messages[0].text);

    for (const auto& line : lines)
        texts.push_back ({"box", line});

    expectEveryTextLookedUp (texts, "the missing library's box");
    EXPECT_TRUE (rig.prompts.messages[0].text.contains (missing.getFullPathName()));
    EXPECT_TRUE (rig.text ("consoleEditor").contains ("Device library not found: " + missing.getFullPathName() + "\n"));
    juce::LocalisedStrings::setCurrentMappings (nullptr);
}

TEST (PanelLanguage, ALanguageChosenInSettingsIsSpokenAtOnceAndKept)
{
    const ScopedEnvironmentVariable english ("LC_ALL", juce::String ("C"));
    PanelRig rig (chainWith (3), "COM3", {}, false, speaking ("en"));
    const auto german = translationFor ("de", juce::File());
    ASSERT_NE (german, nullptr);

    rig.panel->menuItemSelected (UserInterface::settingsItem, 0);
    auto& chooser = dynamic_cast<juce::ComboBox&> (rig.child ("languageComboBox"));

    for (int i = 0; i < chooser.getNumItems(); ++i)
        if (chooser.getItemText (i) == "Deutsch")
            chooser.setSelectedItemIndex (i, juce::sendNotificationSync);

    EXPECT_EQ (rig.settings.values[languageSettingKey], "de");
    EXPECT_EQ (rig.text ("settingsLabel"), german->translate ("Settings"));
    EXPECT_EQ (rig.text ("updateButton"), german->translate ("Update"));
    EXPECT_EQ (rig.text ("connectedLabel"), german->translate ("Connected"));
    EXPECT_EQ (rig.text ("detectedSpeakerLabel"),
               fillTemplate (german->translate ("{count} speakers detected"), {{"count", "2"}}));
    EXPECT_EQ (rig.panel->getMenuBarNames()[0], german->translate ("Menu"));
    EXPECT_EQ (chooser.getText(), "Deutsch");

    // Automatic again: the system's language, English on this test's system.
    chooser.setSelectedId (1, juce::sendNotificationSync);
    EXPECT_EQ (rig.settings.values[languageSettingKey], "");
    EXPECT_EQ (rig.text ("updateButton"), "Update");
    EXPECT_EQ (rig.text ("settingsLabel"), "Settings");
}

TEST (PanelLanguage, TheConsoleAndTheLogStayEnglishInAnyLanguage)
{
    // The same update, one that fails half-way, in English and in German: the console pane (the
    // log's mirror) holds the same lines, the boxes do not.
    const auto scenario = chainWith (
        3,
        R"(, "speakersPowered": true, "faults": [ { "call": "UploadHEXPart", "nth": 1, "error": "Timeout on COM3" } ])");
    juce::StringArray consoles, boxes;

    for (const auto* language : {"en", "de"})
    {
        PanelRig rig (scenario, "COM3", {}, false, speaking (language));
        rig.prompts.confirmAnswer = true;
        rig.panel->buttonClicked (&dynamic_cast<juce::Button&> (rig.child ("updateButton")));

        ASSERT_EQ (rig.prompts.messages.size(), 1u) << language;
        boxes.add (rig.prompts.messages[0].text);
        consoles.add (rig.text ("consoleEditor"));
    }

    juce::LocalisedStrings::setCurrentMappings (nullptr);
    EXPECT_TRUE (consoles[0].contains ("Timeout on COM3")) << consoles[0];
    EXPECT_EQ (consoles[1], consoles[0]);
    EXPECT_NE (boxes[1], boxes[0]);
}

TEST (PanelLanguage, EveryBoxAndProgressWindowOfTheSequencesIsLookedUp)
{
    const auto failing = chainWith (
        3,
        R"(, "speakersPowered": true, "faults": [ { "call": "UploadHEXPart", "nth": 1, "error": "Timeout on COM3" } ])");
    const auto behind = chainWith (3, R"(, "speakersPowered": true)");
    std::vector<ShownText> shown;

    const auto keep = [&shown] (PanelRig& rig, const juce::String& what)
    {
        for (const auto& box : rig.prompts.confirmations)
            shown.push_back ({what + " confirmation", box.title + "\n" + box.text});

        for (const auto& box : rig.prompts.messages)
            shown.push_back ({what + " box", box.title + "\n" + box.text});

        for (const auto& title : rig.jobs.titles)
            shown.push_back ({what + " progress window", title});

        for (const auto& text : rig.prompts.uploadConfirmations)
            shown.push_back ({what + " upload confirmation", text});

        for (const auto& text : rig.prompts.fileDialogs)
            shown.push_back ({what + " file dialog", text.upToFirstOccurrenceOf ("|", false, false)});

        shown.push_back ({what + " outcome note", rig.panel->getOutcomeNote()});
    };

    for (const auto& [scenario, what] : {std::pair (behind, "update"), std::pair (failing, "failed update")})
    {
        PanelRig rig (scenario, "COM3", {}, false, speaking (pseudoLanguageCode));
        rig.prompts.confirmAnswer = true;
        rig.panel->buttonClicked (&dynamic_cast<juce::Button&> (rig.child ("updateButton")));
        keep (rig, what);
    }

    {
        // The report, its form skipped, to a port where nothing listens: the progress window and
        // the box that says it was not sent and where its copy is.
        const TemporaryHome home;
        auto settings = speaking (pseudoLanguageCode);
        settings.values["REPORT_ENDPOINT"] = "https://127.0.0.1:9/SendReport.php";
        PanelRig rig (behind, "COM3", {}, false, settings);
        rig.panel->buttonClicked (&dynamic_cast<juce::Button&> (rig.child ("sendReportButton")));
        keep (rig, "report");
    }

    juce::LocalisedStrings::setCurrentMappings (nullptr);
    EXPECT_GE (shown.size(), 8u);

    for (const auto& [where, text] : shown)
        EXPECT_TRUE (looksLookedUp (text)) << where << ": \"" << text << "\"";
}
} // namespace zelvo

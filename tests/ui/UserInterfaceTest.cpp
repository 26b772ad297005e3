/*
 * Drives the main window's panel in-process on a simulated chain through PanelRig. Each test
 * builds a panel, calls its key, button, menu and modifier handlers directly, then reads back the
 * view mode, the children's text, visibility and colours, the session's device count, what the
 * scripted prompts recorded and which library calls the chain recorded. Pictures are checked by
 * pixels of component snapshots against a model of the main view's background. The last tests swap
 * in their own job runners, one blocking and one painting, to check which thread writes the
 * console and the log, in what order, and when the devices table changes.
 */
#include "ui/UserInterface.h"
#include "host/AppLogger.h"
#include "sim/core/SimulatedChain.h"
#include "tests/FailureBox.h"
#include "tests/PanelControl.h"
#include "tests/RecordedProgress.h"
#include "tests/ScriptedPrompts.h"
#include "tests/TemporaryHome.h"
#include "tests/ui/PanelRig.h"
#include "ui/WindowPrompts.h"

#include <PictureData.h>

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <set>
#include <thread>

#include <unistd.h>

namespace zelvo
{
namespace
{
// The update and report buttons' colours without and with Ctrl held; the Ctrl tests compare
// against them exactly.
const juce::Colour grey (0xffa4a4a4), red (0xffa56161);
// Ctrl+L is the key that toggles the console.
const juce::KeyPress ctrlL ('l', juce::ModifierKeys::ctrlModifier, 0);
const juce::ModifierKeys ctrlDown (juce::ModifierKeys::ctrlModifier);

/** Keys held as the framework sees them at an event: its current modifiers (what a click
    reads) and, unless a child swallows it, the change told to the panel. Released at the end. */
class HeldKeys final
{
public:
    // The framework's current modifiers are set first, so a click handler that reads them sees the
    // keys, then toldFirst gets the change, as the framework tells the component under the mouse.
    explicit HeldKeys (juce::Component& toldFirst, juce::ModifierKeys keys = ctrlDown)
    {
        juce::ModifierKeys::currentModifiers = keys;
        toldFirst.modifierKeysChanged (keys);
    }

    // Clearing the static modifiers on destruction keeps a held Ctrl from reaching the next test
    // in the same process.
    ~HeldKeys() { juce::ModifierKeys::currentModifiers = {}; }
};
} // namespace

// The panel is 600 by 400 at the origin, and its console already holds the tool's version and the
// library's revision while still hidden.
TEST (Panel, StartsInMainWithHiddenConsoleHoldingOnlyTheTwoHeaderLines)
{
    PanelRig rig (chainWith (3));

    EXPECT_EQ (rig.panel->getViewMode(), UserInterface::Main);
    EXPECT_EQ (rig.panel->getBounds(), juce::Rectangle<int> (0, 0, 600, 400));
    EXPECT_FALSE (rig.child ("consoleEditor").isVisible());
    EXPECT_EQ (rig.text ("consoleEditor"),
               "Zelvo Update Tool version " JUCE_APPLICATION_VERSION_STRING "\nZelvoInterface revision 17\n");
    EXPECT_EQ (rig.text ("versionLabel"), "Version " JUCE_APPLICATION_VERSION_STRING " ZelvoInterface rev 17");
    EXPECT_EQ (rig.child ("logoButton").getName(), "new button");
}

// Runs once with the library marked simulated and once not: only the marked run adds the note to
// the connected label, the console and the About text, while the About text starts the same in
// both.
TEST (Panel, OnTheSimulatedLibraryTheLabelAboutAndConsoleSaySoAndOnTheMakersNothingChanges)
{
    for (const auto marked : {true, false})
    {
        PanelRig rig (chainWith (3), "COM3", {}, marked);
        const auto console = rig.text ("consoleEditor");
        const auto about = rig.text ("aboutTextLabel");

        EXPECT_EQ (rig.text ("connectedLabel"), marked ? "Connected (simulated chain)" : "Connected");
        EXPECT_EQ (console.contains ("Running on the simulated chain\n"), marked) << console;
        EXPECT_TRUE (about.startsWith ("Zelvo Audio Ltd.\n"));
        EXPECT_EQ (about.contains ("Running on the simulated chain: a demo, not your loudspeakers."), marked) << about;
    }
}

// visibleChildren lists the visible controls in child order, so each string fixes both which
// controls show and their order.
TEST (Panel, EachViewShowsItsOwnChildren)
{
    const struct
    {
        UserInterface::ViewMode mode;
        const char* visible;
    } cases[] = {
        {UserInterface::Main, "updateButton sendReportButton detectedSpeakerLabel connectedLabel logoButton"},
        {UserInterface::About, "aboutLabel aboutTextLabel versionLabel okayButton logoButton"},
        {UserInterface::Settings,
         "comPortComboBox settingsLabel comPortLabel languageComboBox languageLabel okayButton logoButton"},
        {UserInterface::Devices, "okayButton logoButton devicesLabel devicesNoteLabel devicesTable"},
    };

    // One panel serves every case, so each setView must also hide the previous view's children.
    PanelRig rig (chainWith (3));

    for (const auto& c : cases)
    {
        rig.panel->setView (c.mode);

        EXPECT_EQ (rig.panel->getViewMode(), c.mode);
        EXPECT_EQ (rig.visibleChildren().joinIntoString (" "), c.visible) << c.mode;
    }
}

// The first menu is read back as "id text", with " off" for a disabled item and "---" for a
// separator, so one string checks ids, labels, order and enabled state at once.
TEST (Panel, MenuHasAboutSettingsSeparatorQuitAndOpensTheViews)
{
    PanelRig rig (chainWith (3));
    EXPECT_EQ (rig.panel->getMenuBarNames(), juce::StringArray{"Menu"});

    juce::StringArray items;
    const auto menu = rig.panel->getMenuForIndex (0, "Menu");

    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        const auto& item = it.getItem();
        items.add (item.isSeparator ? juce::String ("---")
                                    : juce::String (item.itemID) + " " + item.text + (item.isEnabled ? "" : " off"));
    }

    EXPECT_EQ (items.joinIntoString ("|"),
               juce::String ("1 About|2 Settings|4 Devices|5 Search for devices|6 Show log file|7 Update a single "
                             "device") +
                   juce::String::fromUTF8 ("\xe2\x80\xa6") + "|---|3 Quit");
    // Only index 0 has items; any other index gives an empty menu.
    EXPECT_EQ (rig.panel->getMenuForIndex (1, {}).getNumItems(), 0);

    rig.panel->menuItemSelected (1, 0);
    EXPECT_EQ (rig.panel->getViewMode(), UserInterface::About);
    EXPECT_TRUE (rig.text ("consoleEditor").endsWith ("Opening about menu\n"));

    rig.panel->menuItemSelected (2, 0);
    EXPECT_EQ (rig.panel->getViewMode(), UserInterface::Settings);
    EXPECT_TRUE (rig.text ("consoleEditor").endsWith ("Opening settings\n"));

    // An unknown item id leaves the view as it was.
    rig.panel->menuItemSelected (99, 0);
    EXPECT_EQ (rig.panel->getViewMode(), UserInterface::Settings);
}

// The manual update without Ctrl: the menu asks for a device of the chain; without devices
// the item is off.
TEST (Panel, UpdateASingleDeviceAsksForADeviceOfTheChainAndIsOffWithoutDevices)
{
    // Returns "on", "off" or "missing", so a missing item fails the test instead of passing as
    // off.
    const auto singleDeviceItem = [] (UserInterface& panel)
    {
        // The iterator holds the menu by reference: the menu must outlive it.
        const auto menu = panel.getMenuForIndex (0, "Menu");

        for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
            if (it.getItem().itemID == UserInterface::singleDeviceItem)
                return juce::String (it.getItem().isEnabled ? "on" : "off");

        return juce::String ("missing");
    };

    // With no devices on the chain the item is disabled.
    PanelRig none (chainWith (0));
    EXPECT_EQ (singleDeviceItem (*none.panel), juce::String ("off"));

    PanelRig rig (chainWith (2));
    EXPECT_EQ (singleDeviceItem (*rig.panel), juce::String ("on"));
    rig.panel->setView (UserInterface::Settings);
    // Chosen from Settings, the update still switches to Main; the scripted prompts give no
    // device, so the run aborts after asking, and the question lists each device with its index,
    // name and serial number.
    rig.panel->menuItemSelected (UserInterface::singleDeviceItem, 0);

    EXPECT_EQ (rig.prompts.deviceQuestions.joinIntoString ("\n"),
               juce::String ("Zelvo Update Tool: Which device do you want to update? [Device 0: Zelvo Deck, serial "
                             "number 0 | Device 1: Zelvo Sola, serial number 0]"));
    EXPECT_EQ (rig.panel->getViewMode(), UserInterface::Main) << "the update runs in the main view";
    EXPECT_TRUE (rig.text ("consoleEditor").contains ("No device chosen, aborting"));
    EXPECT_TRUE (rig.child ("updateButton").isEnabled()) << "the buttons are back once it ended";
}

// Ctrl+L returns false from keyPressed even though it toggles, and the console then shows every
// line printed since start, the two header lines included.
TEST (Panel, CtrlLTogglesTheConsoleWithEveryLineSinceStart)
{
    PanelRig rig (chainWith (3));
    rig.panel->printToConsole ("a later line");

    EXPECT_FALSE (rig.panel->keyPressed (ctrlL));
    EXPECT_TRUE (rig.panel->isConsoleShown());
    EXPECT_TRUE (rig.child ("consoleEditor").isVisible());
    EXPECT_EQ (rig.text ("consoleEditor"), "Zelvo Update Tool version " JUCE_APPLICATION_VERSION_STRING
                                           "\nZelvoInterface revision 17\na later line\n");

    // Leaving Main hides the console's editor.
    rig.panel->setView (UserInterface::About);
    EXPECT_FALSE (rig.child ("consoleEditor").isVisible()) << "the console belongs to the main view";

    // Ctrl+L from About returns to Main and toggles the console off in the same press.
    rig.panel->keyPressed (ctrlL);
    EXPECT_FALSE (rig.panel->isConsoleShown());
    EXPECT_EQ (rig.panel->getViewMode(), UserInterface::Main);
    EXPECT_FALSE (rig.child ("consoleEditor").isVisible());

    // Upper-case L with Ctrl toggles as well; plain l toggles nothing.
    rig.panel->keyPressed (juce::KeyPress ('L', juce::ModifierKeys::ctrlModifier, 0));
    EXPECT_TRUE (rig.panel->isConsoleShown());
    rig.panel->keyPressed (juce::KeyPress ('l'));
    EXPECT_TRUE (rig.panel->isConsoleShown()) << "L without Ctrl toggles nothing";
}

// From About and Settings a plain key returns false, switches to Main and leaves the console
// hidden.
TEST (Panel, AnyKeyReturnsToMain)
{
    PanelRig rig (chainWith (3));

    for (const auto mode : {UserInterface::About, UserInterface::Settings})
    {
        rig.panel->setView (mode);
        EXPECT_FALSE (rig.panel->keyPressed (juce::KeyPress ('a')));
        EXPECT_EQ (rig.panel->getViewMode(), UserInterface::Main);
        EXPECT_FALSE (rig.panel->isConsoleShown());
    }
}

// Ctrl turns both buttons red in every view, but the device-number chooser and its label appear
// only in Main.
TEST (Panel, CtrlHeldTurnsButtonsRedAndShowsTheChooserOnlyInMain)
{
    PanelRig rig (chainWith (3));

    rig.panel->modifierKeysChanged (ctrlDown);
    EXPECT_TRUE (rig.panel->isCtrlHeld());
    EXPECT_EQ (rig.buttonColour ("updateButton"), red);
    EXPECT_EQ (rig.buttonColour ("sendReportButton"), red);
    EXPECT_TRUE (rig.child ("speakerNumberSlider").isVisible());
    EXPECT_TRUE (rig.child ("deviceNumberLabel").isVisible());

    rig.panel->modifierKeysChanged ({});
    EXPECT_FALSE (rig.panel->isCtrlHeld());
    EXPECT_EQ (rig.buttonColour ("updateButton"), grey);
    EXPECT_EQ (rig.buttonColour ("sendReportButton"), grey);
    EXPECT_FALSE (rig.child ("speakerNumberSlider").isVisible());
    EXPECT_FALSE (rig.child ("deviceNumberLabel").isVisible());

    // In About the colours still follow Ctrl while the chooser stays hidden.
    rig.panel->setView (UserInterface::About);
    rig.panel->modifierKeysChanged (ctrlDown);
    EXPECT_EQ (rig.buttonColour ("updateButton"), red);
    EXPECT_EQ (rig.buttonColour ("sendReportButton"), red);
    EXPECT_FALSE (rig.child ("speakerNumberSlider").isVisible());
    EXPECT_FALSE (rig.child ("deviceNumberLabel").isVisible());
}

// The logo toggles between About and Main; from Settings it opens About rather than returning to
// Main, and OK returns to Main.
TEST (Panel, LogoTogglesAboutAndOkReturnsToMain)
{
    PanelRig rig (chainWith (3));
    auto* logo = dynamic_cast<juce::Button*> (&rig.child ("logoButton"));
    auto* okay = dynamic_cast<juce::Button*> (&rig.child ("okayButton"));
    ASSERT_NE (logo, nullptr);
    ASSERT_NE (okay, nullptr);

    rig.panel->buttonClicked (logo);
    EXPECT_EQ (rig.panel->getViewMode(), UserInterface::About);
    rig.panel->buttonClicked (logo);
    EXPECT_EQ (rig.panel->getViewMode(), UserInterface::Main);

    rig.panel->setView (UserInterface::Settings);
    rig.panel->buttonClicked (logo);
    EXPECT_EQ (rig.panel->getViewMode(), UserInterface::About);

    rig.panel->buttonClicked (okay);
    EXPECT_EQ (rig.panel->getViewMode(), UserInterface::Main);
}

namespace
{
// One row of the device-count table: the devices on the chain and the label texts expected with
// them.
struct CountCase
{
    int numDevices;
    const char* speakers;
    const char* connection;
};

// Lets gtest name a failing case by its device count.
void PrintTo (const CountCase& c, std::ostream* os)
{
    *os << c.numDevices << " devices";
}

class PanelDeviceCount : public ::testing::TestWithParam<CountCase>
{
};

/** Where a point of a picture lands when drawn centred, never enlarged, in the area. */
juce::Point<int> onPanel (const juce::Image& picture, juce::Rectangle<float> area, juce::Point<float> inPicture)
{
    // Centred and only ever shrunk: a picture smaller than the area keeps its size and lands at
    // the area's centre, so a point maps by a plain offset.
    const auto placement =
        juce::RectanglePlacement (juce::RectanglePlacement::centred | juce::RectanglePlacement::onlyReduceInSize);
    return inPicture.transformedBy (placement.getTransformToFit (picture.getBounds().toFloat(), area)).toInt();
}

/** The main view's background at a row: white above the gradient band, then grey to white. */
float backgroundAt (int y)
{
    // Rows above 130 are white; from 136 down to 360 the green rises linearly from 210 to 255, and
    // rows 130 to 135 clamp to 210. At y 161, t = (161.5 - 136) / 224 ≈ 0.114, giving 210 + 45 ×
    // 0.114 ≈ 215.1.
    if (y < 130)
        return 255.0f;

    const auto t = juce::jlimit (0.0f, 1.0f, ((float) y + 0.5f - 136.0f) / (360.0f - 136.0f));
    return 210.0f + (255.0f - 210.0f) * t;
}

void expectPictureDrawn (const juce::Image& snapshot, const juce::Image& picture, juce::Rectangle<float> area,
                         juce::Point<float> inPicture, bool solid, const char* what)
{
    // The sampled picture pixel must be opaque, so its drawn value depends only on the fade and
    // not on the picture's own alpha.
    const auto source = picture.getPixelAt ((int) inPicture.x, (int) inPicture.y);
    ASSERT_EQ (source.getAlpha(), 255) << what << ": pick an opaque point";

    const auto at = onPanel (picture, area, inPicture);
    const auto drawn = (float) snapshot.getPixelAt (at.x, at.y).getGreen();
    // Solid means the picture's own green; faded means half of it plus half of the background at
    // that row, a draw at 50% opacity. Only green is compared, within 10.
    const auto expected =
        solid ? (float) source.getGreen() : 0.5f * (float) source.getGreen() + 0.5f * backgroundAt (at.y);

    EXPECT_NEAR (drawn, expected, 10.0f) << what << (solid ? " solid" : " faded");
}

void expectArrow (const juce::Image& snapshot, juce::Point<int> inArrowHead, bool solid, const char* what)
{
    const auto drawn = (float) snapshot.getPixelAt (inArrowHead.x, inArrowHead.y).getGreen();
    // A solid arrow is black; a faded one is black at alpha 76/255 over the background, which at y
    // 161 is 215.1 × 179/255 ≈ 151.
    const auto expected = solid ? 0.0f : backgroundAt (inArrowHead.y) * (1.0f - 76.0f / 255.0f);

    EXPECT_NEAR (drawn, expected, 6.0f) << what << (solid ? " solid" : " faded");
}
} // namespace

// For 0 to 3 devices: the controller picture and the first arrow are solid from one device on, the
// speakers and the second arrow from two on, and faded below that.
TEST_P (PanelDeviceCount, LabelsButtonsAndPicture)
{
    const auto& c = GetParam();
    PanelRig rig (chainWith (c.numDevices));

    // The count includes the controller, so the speaker label reads one less, never below zero: 0
    // for both 0 and 1 devices.
    EXPECT_EQ (rig.panel->getSession().numDevices, c.numDevices);
    EXPECT_EQ (rig.text ("detectedSpeakerLabel"), c.speakers);
    EXPECT_EQ (rig.text ("connectedLabel"), c.connection);
    EXPECT_EQ (rig.child ("updateButton").isEnabled(), c.numDevices > 0);
    EXPECT_EQ (rig.child ("sendReportButton").isEnabled(), c.numDevices > 0);

    // Drawn at scale 1, so pixel coordinates equal panel coordinates.
    const auto snapshot = rig.panel->createComponentSnapshot (rig.panel->getLocalBounds(), true, 1.0f);
    const auto controller =
        juce::ImageCache::getFromMemory (PictureData::controller_png, PictureData::controller_pngSize);
    const auto speakers = juce::ImageCache::getFromMemory (PictureData::speakers_png, PictureData::speakers_pngSize);

    expectPictureDrawn (snapshot, controller, {225, 108, 150, 100}, {16, 90}, c.numDevices > 0, "controller");
    expectPictureDrawn (snapshot, speakers, {405, 73, 190, 140}, {83, 110}, c.numDevices > 1, "speakers");
    expectArrow (snapshot, {190, 161}, c.numDevices > 0, "first arrow");
    expectArrow (snapshot, {364, 161}, c.numDevices > 1, "second arrow");
}

// Each instance is named "Devices" followed by its count.
INSTANTIATE_TEST_SUITE_P (Counts, PanelDeviceCount,
                          ::testing::Values (CountCase{0, "0 speakers detected", "Not connected"},
                                             CountCase{1, "0 speakers detected", "Connected"},
                                             CountCase{2, "1 speaker detected", "Connected"},
                                             CountCase{3, "2 speakers detected", "Connected"}),
                          [] (const auto& testInfo) { return "Devices" + std::to_string (testInfo.param.numDevices); });

// The pixels where Main draws the first arrow and the colour bar must be pure white in About and
// Settings.
TEST (Panel, AboutAndSettingsPaintNothingButWhite)
{
    PanelRig rig (chainWith (3));

    for (const auto mode : {UserInterface::About, UserInterface::Settings})
    {
        rig.panel->setView (mode);
        const auto snapshot = rig.panel->createComponentSnapshot (rig.panel->getLocalBounds(), true, 1.0f);

        EXPECT_EQ (snapshot.getPixelAt (190, 161), juce::Colours::white) << "no arrow";
        EXPECT_EQ (snapshot.getPixelAt (300, 8), juce::Colours::white) << "no colour bar";
    }
}

TEST (Panel, PortPickedInSettingsIsStoredCountedAndTheButtonsFollowTheCount)
{
    // COM3 is busy at start (second port selection fails) and free when picked.
    PanelRig rig (chainWith (3, R"(, "faults": [{ "call": "SetSerialPortIndex", "nth": 2, "result": 0 }])"), "");
    // The scenario's fault makes the second SetSerialPortIndex call return 0; with no remembered
    // port the start-up search meets it on COM3, so the panel starts with no devices and nothing
    // selected in the box.
    ASSERT_EQ (rig.panel->getSession().numDevices, 0);
    ASSERT_FALSE (rig.child ("updateButton").isEnabled());
    auto* box = dynamic_cast<juce::ComboBox*> (&rig.child ("comPortComboBox"));
    ASSERT_NE (box, nullptr);
    // The scenario's three ports fill the box as items 1 to 3, so item 2 is COM3 and item 1 COM1.
    EXPECT_EQ (box->getNumItems(), 3);
    EXPECT_EQ (box->getSelectedId(), 0);

    rig.panel->setView (UserInterface::Settings);

    const struct
    {
        int itemId;
        const char* port;
        int numDevices;
        const char* speakers;
        const char* connection;
        const char* note;
    } picks[] = {
        {2, "COM3", 3, "2 speakers detected", "Connected", "3 devices on COM3"},      // both buttons on
        {1, "COM1", 0, "0 speakers detected", "Not connected", "No devices on COM1"}, // both off
        {2, "COM3", 3, "2 speakers detected", "Connected", "3 devices on COM3"},      // and back again
    };

    for (const auto& pick : picks)
    {
        // Cleared per pick, so each check sees only the search that pick started.
        rig.jobs.titles.clear();
        // A synchronous notification runs the panel's change handler, and with it the search job
        // on InlineJobRunner, before setSelectedId returns.
        box->setSelectedId (pick.itemId, juce::sendNotificationSync);

        EXPECT_EQ (rig.jobs.titles, juce::StringArray{"Searching for devices"});
        EXPECT_EQ (rig.panel->getSearchNote(), pick.note);
        EXPECT_TRUE (rig.child ("searchNoteLabel").isVisible()) << "shown in Settings, under the chooser";

        // The picked port is stored even when the search finds no devices on it.
        EXPECT_EQ (rig.settings.values["COM_PORT"], pick.port);
        EXPECT_EQ (rig.panel->getSession().numDevices, pick.numDevices) << pick.port;
        EXPECT_EQ (rig.text ("detectedSpeakerLabel"), pick.speakers);
        EXPECT_EQ (rig.text ("connectedLabel"), pick.connection);
        EXPECT_EQ (rig.child ("updateButton").isEnabled(), pick.numDevices > 0) << pick.port;
        EXPECT_EQ (rig.child ("sendReportButton").isEnabled(), pick.numDevices > 0) << pick.port;
        EXPECT_TRUE (rig.text ("consoleEditor")
                         .endsWith ("comboBoxChanged, found devices: " + juce::String (pick.numDevices) + "\n"));
    }
}

TEST (Panel, SearchForDevicesRunsTheDiscoveryAgainAndTheButtonsFollow)
{
    // At start COM3 cannot be selected; by the time the user searches again it can.
    PanelRig rig (chainWith (3, R"(, "faults": [{ "call": "SetSerialPortIndex", "nth": 2, "result": 0 }])"), "");
    // The same fault at start; Search for devices reruns the full port search, which now selects
    // COM3, stores it and enables both buttons.
    ASSERT_EQ (rig.panel->getSession().numDevices, 0);
    ASSERT_FALSE (rig.child ("sendReportButton").isEnabled());

    rig.panel->menuItemSelected (UserInterface::searchItem, 0);

    EXPECT_EQ (rig.jobs.titles, juce::StringArray{"Searching for devices"});
    EXPECT_EQ (rig.panel->getSearchNote(), "3 devices on COM3");
    EXPECT_EQ (rig.panel->getSession().numDevices, 3);
    EXPECT_EQ (rig.text ("connectedLabel"), "Connected");
    EXPECT_EQ (rig.text ("detectedSpeakerLabel"), "2 speakers detected");
    EXPECT_TRUE (rig.child ("updateButton").isEnabled());
    EXPECT_TRUE (rig.child ("sendReportButton").isEnabled());
    EXPECT_EQ (rig.settings.values["COM_PORT"], "COM3");
    EXPECT_TRUE (rig.text ("consoleEditor").contains ("Searching for devices\nTrying Port: "));
    EXPECT_TRUE (rig.text ("consoleEditor").endsWith ("Selected COM port: COM3\n"));
}

TEST (Panel, TheDevicesViewReadsTheChainBehindAProgressWindowAndEscapeReturns)
{
    PanelRig rig (chainWith (3, R"(, "speakersPowered": true)"));

    rig.panel->menuItemSelected (UserInterface::devicesItem, 0);

    // Opening Devices runs one "Reading the devices" job; three devices with powered speakers give
    // 3 + 1 + 2 × 3 = 10 rows.
    EXPECT_EQ (rig.panel->getViewMode(), UserInterface::Devices);
    EXPECT_EQ (rig.jobs.titles, juce::StringArray{"Reading the devices"});
    const auto& rows = rig.panel->getDevicesModel().rows();
    ASSERT_EQ (rows.size(), 10u) << "a line per device, the controller's processor, the loudspeakers' three";
    EXPECT_EQ (rows[0].name, "Zelvo Deck");
    EXPECT_EQ (rows[3].decision, "will be updated to v4.9");
    EXPECT_EQ (rig.text ("devicesNoteLabel"), "");

    auto* table = dynamic_cast<juce::TableListBox*> (&rig.child ("devicesTable"));
    ASSERT_NE (table, nullptr);
    EXPECT_EQ (table->getNumRows(), 10);
    // The table takes no focus, so keys reach the panel: an arrow returns true and keeps Devices,
    // Escape returns true and goes to Main.
    EXPECT_FALSE (table->getWantsKeyboardFocus()) << "keys go to the panel, which scrolls the table";

    EXPECT_TRUE (rig.panel->keyPressed (juce::KeyPress (juce::KeyPress::downKey)));
    EXPECT_EQ (rig.panel->getViewMode(), UserInterface::Devices) << "the arrow keys scroll";

    EXPECT_TRUE (rig.panel->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_EQ (rig.panel->getViewMode(), UserInterface::Main);
}

TEST (Panel, InDevicesTheArrowAndPageKeysScrollTheTable)
{
    // Six devices give 6 + 1 + 5 × 3 = 22 rows; the page must hold 3 to 9 rows so that PageDown,
    // End and a single step all move differently.
    PanelRig rig (chainWith (6, R"(, "speakersPowered": true)"));
    rig.panel->menuItemSelected (UserInterface::devicesItem, 0);
    auto* table = dynamic_cast<DevicesTable*> (&rig.child ("devicesTable"));
    ASSERT_NE (table, nullptr);
    ASSERT_EQ (table->getNumRows(), 22);
    const auto page = table->rowsPerPage();
    ASSERT_GT (page, 2);
    ASSERT_LT (page, 10);

    // Checks that each key is consumed and the view stays, then returns the table's first shown
    // row.
    const auto press = [&] (int keyCode)
    {
        EXPECT_TRUE (rig.panel->keyPressed (juce::KeyPress (keyCode)));
        EXPECT_EQ (rig.panel->getViewMode(), UserInterface::Devices);
        return table->firstShownRow();
    };

    EXPECT_EQ (press (juce::KeyPress::downKey), 1);
    EXPECT_EQ (press (juce::KeyPress::downKey), 2);
    EXPECT_EQ (press (juce::KeyPress::upKey), 1);
    EXPECT_EQ (press (juce::KeyPress::pageDownKey), 1 + page);

    // The end shows the last row, and nothing scrolls past it.
    const auto last = press (juce::KeyPress::endKey);
    EXPECT_GE (last + page, table->getNumRows() - 1);
    EXPECT_EQ (press (juce::KeyPress::downKey), last);
    EXPECT_EQ (press (juce::KeyPress::pageUpKey), last - page);
    EXPECT_EQ (press (juce::KeyPress::homeKey), 0);
    EXPECT_EQ (press (juce::KeyPress::upKey), 0);

    // Any other key still returns to Main from Devices.
    rig.panel->keyPressed (juce::KeyPress ('a'));
    EXPECT_EQ (rig.panel->getViewMode(), UserInterface::Main) << "any other key returns, as in the other views";
}

TEST (Panel, KeysThatMoveTheFocusKeepTheViewSoItsControlsCanBeReached)
{
    PanelRig rig (chainWith (3));

    // In About and Settings, Tab, Shift+Tab and Down return false so the framework moves the
    // focus, and the view stays; only Escape returns true and goes back.
    for (const auto mode : {UserInterface::About, UserInterface::Settings})
    {
        rig.panel->setView (mode);

        for (const auto& key : {juce::KeyPress (juce::KeyPress::tabKey),
                                juce::KeyPress (juce::KeyPress::tabKey, juce::ModifierKeys::shiftModifier, 0),
                                juce::KeyPress (juce::KeyPress::downKey)})
        {
            EXPECT_FALSE (rig.panel->keyPressed (key)) << "the framework moves the focus";
            EXPECT_EQ (rig.panel->getViewMode(), mode);
        }

        EXPECT_TRUE (rig.panel->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
        EXPECT_EQ (rig.panel->getViewMode(), UserInterface::Main);
    }
}

TEST (Panel, SpaceAndReturnPressTheFocusedButton)
{
    for (const auto keyCode : {(int) juce::KeyPress::spaceKey, (int) juce::KeyPress::returnKey})
    {
        // A fresh panel per key. The key goes to the update button itself; the loop is run until
        // the confirmation is recorded, and since the rig answers no the update cancels and the
        // console says so.
        PanelRig rig (chainWith (3));
        auto& update = rig.child ("updateButton");

        EXPECT_TRUE (update.keyPressed (juce::KeyPress (keyCode)));
        ASSERT_TRUE (dispatchUntil ([&] { return !rig.prompts.confirmations.empty(); }, 10000))
            << "no confirmation: the key did not press Update";
        EXPECT_TRUE (rig.text ("consoleEditor").contains ("Update auto cancelled"));
    }
}

TEST (Panel, TheDevicesViewWithoutDevicesReadsNothingAndSaysSo)
{
    // Calls are cleared after start-up, so the empty list proves the Devices view made no library
    // call and ran no job with no devices.
    PanelRig rig (chainWith (0));
    rig.chain.clearCalls();

    rig.panel->menuItemSelected (UserInterface::devicesItem, 0);

    EXPECT_EQ (rig.panel->getViewMode(), UserInterface::Devices);
    EXPECT_TRUE (rig.jobs.titles.isEmpty());
    EXPECT_TRUE (rig.chain.calls().empty());
    EXPECT_TRUE (rig.panel->getDevicesModel().rows().empty());
    EXPECT_EQ (rig.text ("devicesNoteLabel"), "No devices found. Connect the chain, then use Search for devices.");
}

TEST (Panel, AnUpdateRereadsTheDevicesViewOnceItWasOpened)
{
    // Two devices with powered speakers give 2 + 1 + 3 = 6 rows, row 3 reading v4.8. Because
    // Devices was opened once, the finished update is followed by a "Reading the devices" job, and
    // the same row then reads v4.9 and up to date.
    PanelRig rig (chainWith (2, R"(, "speakersPowered": true)"));
    rig.prompts.confirmAnswer = true;
    rig.panel->menuItemSelected (UserInterface::devicesItem, 0);
    ASSERT_EQ (rig.panel->getDevicesModel().rows().size(), 6u);
    ASSERT_EQ (rig.panel->getDevicesModel().rows()[3].version, "v4.8");
    rig.panel->setView (UserInterface::Main);

    rig.panel->buttonClicked (dynamic_cast<juce::Button*> (&rig.child ("updateButton")));

    ASSERT_EQ (rig.prompts.messageLines().size(), 1);
    EXPECT_TRUE (rig.prompts.messageLines()[0].startsWith ("Zelvo Update Tool: Update finished !"))
        << rig.prompts.messageLines()[0];
    EXPECT_EQ (rig.jobs.titles[rig.jobs.titles.size() - 1], "Reading the devices");
    const auto& rows = rig.panel->getDevicesModel().rows();
    ASSERT_EQ (rows.size(), 6u);
    EXPECT_EQ (rows[3].version, "v4.9");
    EXPECT_EQ (rows[3].decision, "up to date");
}

TEST (Panel, AControllerUpdateShowsEveryPauseAndKeepsTheButtonsOffUntilItEnds)
{
    // A controller on application 0.x restarts only when unplugged: the box, then 4 s.
    PanelRig rig (R"({ "ports": ["COM1", "COM3"], "chainPort": "COM3", "devices": [
        { "deviceId": 5, "platformVersion": "1.0", "appVersion": "0.5" },
        { "deviceId": 3, "appVersion": "4.9", "dspBootloaderVersion": "1.2", "dspAppVersion": "5.2" } ] })");
    rig.prompts.confirmAnswer = true;
    bool buttonsOnDuringUpdate = false;
    // Runs at every box; the first box comes during the update, so a rediscovery that enabled the
    // buttons mid-run is caught here.
    rig.prompts.onMessage = [&]
    {
        buttonsOnDuringUpdate = buttonsOnDuringUpdate || rig.child ("updateButton").isEnabled() ||
                                rig.child ("sendReportButton").isEnabled();
    };

    rig.panel->buttonClicked (dynamic_cast<juce::Button*> (&rig.child ("updateButton")));

    EXPECT_EQ (rig.jobs.titles.joinIntoString ("|"),
               juce::StringArray ({"Step (1/2) \nZelvo Deck (0) updating Main Application to v3.9",
                                   "Waiting for Zelvo Deck to restart", "Waiting for Zelvo Deck reboot",
                                   "Searching for devices", "Turning on the speakers"})
                   .joinIntoString ("|"));
    EXPECT_FALSE (buttonsOnDuringUpdate) << "the rediscovery inside the update enabled them";
    EXPECT_TRUE (rig.child ("updateButton").isEnabled());
    EXPECT_TRUE (rig.child ("sendReportButton").isEnabled());
    // Two boxes: the one during the update, then the finish.
    ASSERT_EQ (rig.prompts.messageLines().size(), 2);
    EXPECT_TRUE (rig.prompts.messageLines()[1].startsWith ("Zelvo Update Tool: Update finished !"));

    // The pauses are the sequence's own waits, on its clock: 4 s, 10 s, 1 s, 4 s and the uploads'.
    const auto text = rig.text ("consoleEditor");
    EXPECT_TRUE (text.contains ("Speakers are off, turning on now\nSpeakers succesfully turned on"));
}

TEST (Panel, ShowLogFileRevealsTheLogInTheFileManager)
{
    PanelRig rig (chainWith (1));
    juce::Array<juce::File> revealed;
    // Replaced so the test sees the revealed file without opening a file manager; exactly one
    // reveal, of the panel's log file.
    rig.panel->revealFile = [&] (const juce::File& file) { revealed.add (file); };

    rig.panel->menuItemSelected (UserInterface::showLogItem, 0);

    ASSERT_EQ (revealed.size(), 1);
    EXPECT_EQ (revealed[0], UserInterface::logFile());
    EXPECT_EQ (revealed[0].getFileName(), "ZelvoAudio-log.txt");
}

namespace
{
/** This process's children that have ended but were never waited for. */
juce::StringArray zombieChildren()
{
    // Reads /proc/<pid>/stat for every process, so it works only where /proc exists.
    juce::StringArray zombies;
    const auto self = juce::String (getpid());

    for (const auto& entry :
         juce::RangedDirectoryIterator (juce::File ("/proc"), false, "*", juce::File::findDirectories))
    {
        // "pid (name) state ppid ...": the name may hold spaces and brackets.
        const auto stat = entry.getFile().getChildFile ("stat").loadFileAsString();
        // The name field is bracketed and may hold spaces and ")", so fields are taken after the
        // last ")": fields[0] is the state and fields[1] the parent's pid; state Z with this
        // process as parent is a child never waited for, named by the pid before the first space.
        const auto fields =
            juce::StringArray::fromTokens (stat.fromLastOccurrenceOf (")", false, false).trim(), " ", {});

        if (fields.size() > 1 && fields[1] == self && fields[0] == "Z")
            zombies.add (stat.upToFirstOccurrenceOf (" ", false, false));
    }

    return zombies;
}

/** A folder with an xdg-open that ends with the exit code, put first on PATH while it lives. */
struct FakeOpener
{
    // Creates bin/xdg-open under the temporary home, a script that only exits with exitCode.
    explicit FakeOpener (const TemporaryHome& home, int exitCode)
        : folder (home.folder.getChildFile ("bin"))
    {
        folder.createDirectory();
        const auto script = folder.getChildFile ("xdg-open");
        // Unix line ends: the framework writes CR LF by default, which no shell takes.
        script.replaceWithText ("#!/bin/sh\nexit " + juce::String (exitCode) + "\n", false, false, "\n");
        script.setExecutePermission (true);
    }

    const juce::File folder;
    // Declared after folder, so the new PATH is built from a folder already set, with that folder
    // searched before the rest.
    const ScopedEnvironmentVariable path{"PATH", folder.getFullPathName() + ":" +
                                                     juce::SystemStats::getEnvironmentVariable ("PATH", {})};
};
} // namespace

TEST (Panel, ShowLogFileWithoutAFileManagerNamesThePathAndLeavesNoChildBehind)
{
    // Exit 3 stands for an opener that failed and 0 for one that worked; the console answers
    // either way, and only the failure adds a box naming the log's path.
    for (const auto exitCode : {3, 0})
    {
        SCOPED_TRACE (exitCode);
        const TemporaryHome home;
        const FakeOpener opener (home, exitCode);
        PanelRig rig (chainWith (1));
        const auto folder = UserInterface::logFile().getParentDirectory().getFullPathName();

        rig.panel->menuItemSelected (UserInterface::showLogItem, 0);

        const auto answered = [&]
        {
            const auto text = rig.text ("consoleEditor");
            return text.contains ("Opened " + folder) || text.contains ("No file manager opened " + folder);
        };
        // The opener runs as a child process and its result comes later, so the loop runs for up
        // to 20 s of real time.
        ASSERT_TRUE (dispatchUntil (answered, 20000)) << rig.text ("consoleEditor");

        if (exitCode == 0)
            EXPECT_TRUE (rig.prompts.fileLocations.isEmpty());
        else
            EXPECT_EQ (rig.prompts.fileLocations,
                       juce::StringArray ("Log file: No file manager opened the log's folder. The log file is: " +
                                          UserInterface::logFile().getFullPathName()));

        // Checked once the console has answered, when the opener has ended: it must have been
        // waited for.
        EXPECT_TRUE (zombieChildren().isEmpty()) << zombieChildren().joinIntoString (", ");
    }
}

TEST (Panel, AFailedUpdateKeepsItsCauseInTheMainViewUntilTheNextRun)
{
    // The first HEX part upload fails with that error text, so the second loudspeaker is never
    // reached.
    PanelRig rig (chainWith (
        3,
        R"(, "speakersPowered": true, "faults": [ { "call": "UploadHEXPart", "nth": 1, "error": "Timeout on COM3" } ])"));
    rig.prompts.confirmAnswer = true;
    auto* update = dynamic_cast<juce::Button*> (&rig.child ("updateButton"));

    rig.panel->buttonClicked (update);

    ASSERT_EQ (rig.prompts.messages.size(), 1u);
    // The box is split into the collected console lines and the explanation; the explanation names
    // the cause, the device not reached and what to do.
    const auto box = splitFailureBox (rig.prompts.messages[0].text);
    EXPECT_TRUE (
        box.collected.startsWith ("Update FAILED !\n\nZelvo Sola1 PIC app update failed during upload with code "
                                  "[3]. Aborting.\nFailed to upload Zelvo Sola firmware\n"));
    EXPECT_EQ (box.explanation, "Cause: Timeout on COM3\nNot reached: Zelvo Sola 2\nWhat to do: Keep the speakers "
                                "powered, check the cable and click Update again: the update starts again from the "
                                "first device that is behind.\n");

    // The note keeps the run's time and the failure's cause.
    const auto note = rig.panel->getOutcomeNote();
    EXPECT_TRUE (note.startsWith ("Last update FAILED at ")) << note;
    EXPECT_TRUE (note.endsWith (": Timeout on COM3")) << note;
    EXPECT_TRUE (rig.child ("outcomeNoteLabel").isVisible());

    // It stands where the console and the device chooser stand: it gives way to them.
    rig.panel->keyPressed (ctrlL);
    EXPECT_FALSE (rig.child ("outcomeNoteLabel").isVisible());
    rig.panel->keyPressed (ctrlL);
    rig.panel->setView (UserInterface::About);
    EXPECT_FALSE (rig.child ("outcomeNoteLabel").isVisible());
    rig.panel->setView (UserInterface::Main);
    EXPECT_TRUE (rig.child ("outcomeNoteLabel").isVisible());

    // The next run starts without it and ends with its own.
    juce::String noteDuringTheRun = "(no box)";
    // Records the note while the second run's box shows: it must be empty, so the run cleared the
    // old note before it ended, and after it the note is its own success.
    rig.prompts.onMessage = [&] { noteDuringTheRun = rig.panel->getOutcomeNote(); };
    rig.panel->buttonClicked (update);

    EXPECT_EQ (noteDuringTheRun, "");
    EXPECT_TRUE (rig.panel->getOutcomeNote().startsWith ("Last update finished at ")) << rig.panel->getOutcomeNote();
}

TEST (Panel, TheDeviceChooserAndItsLabelStayReadableOverTheConsole)
{
    PanelRig rig (chainWith (3));
    // Twenty lines fill the console under the chooser; with the console shown and Ctrl held,
    // points inside the chooser and its label must be white while a point beside them shows the
    // console's dark ground.
    for (int line = 0; line < 20; ++line)
        rig.panel->printToConsole ("console line " + juce::String (line));

    rig.panel->keyPressed (ctrlL);
    rig.panel->modifierKeysChanged (ctrlDown);
    const auto snapshot = rig.panel->createComponentSnapshot (rig.panel->getLocalBounds(), true, 1.0f);

    // Inside the chooser's and the label's bounds, where the console lies beneath them.
    EXPECT_EQ (snapshot.getPixelAt (150, 375), juce::Colours::white) << "chooser";
    EXPECT_EQ (snapshot.getPixelAt (300, 372), juce::Colours::white) << "label";
    EXPECT_EQ (snapshot.getPixelAt (400, 372), juce::Colour (0xff2a2a2a)) << "the console beside them";
}

TEST (Panel, TheConsolesScrollBarAndTheOkTextStandOutOfTheirGround)
{
    PanelRig rig (chainWith (3));
    for (int line = 0; line < 20; ++line)
        rig.panel->printToConsole ("console line " + juce::String (line));
    rig.panel->keyPressed (ctrlL);

    juce::ScrollBar* vertical = nullptr;
    // The vertical scroll bar is reached through the editor's viewport child; twenty lines make it
    // visible, and its thumb must differ from the console's ground by more than 0.4 in brightness.
    for (auto* bar : rig.child ("consoleEditor").getChildren())
        if (auto* viewport = dynamic_cast<juce::Viewport*> (bar))
            vertical = &viewport->getVerticalScrollBar();

    ASSERT_NE (vertical, nullptr);
    EXPECT_TRUE (vertical->isVisible());
    const auto thumb = vertical->findColour (juce::ScrollBar::thumbColourId);
    EXPECT_GT (std::abs (thumb.getPerceivedBrightness() - juce::Colour (0xff2a2a2a).getPerceivedBrightness()), 0.4f);

    const auto& okay = rig.child ("okayButton");
    EXPECT_EQ (okay.findColour (juce::TextButton::textColourOffId), juce::Colours::black);
}

TEST (Panel, WithoutTheLibraryNothingIsCalledAndTheUserIsToldOnce)
{
    // A load error given to the panel: the labels say not connected, both buttons are off and the
    // console ends with the error, but no box shows until showLibraryError, which shows one with a
    // warning icon.
    PanelRig rig (chainWith (3), "COM3", shownAsItIs ("Device library not found: /opt/zelvo/libZelvoInterface.so"));

    EXPECT_EQ (rig.text ("detectedSpeakerLabel"), "0 speakers detected");
    EXPECT_EQ (rig.text ("connectedLabel"), "Not connected");
    EXPECT_FALSE (rig.child ("updateButton").isEnabled());
    EXPECT_FALSE (rig.child ("sendReportButton").isEnabled());
    EXPECT_TRUE (rig.text ("consoleEditor").endsWith ("Device library not found: /opt/zelvo/libZelvoInterface.so\n"));
    EXPECT_TRUE (rig.prompts.messages.empty()) << "the box waits until the window is up";

    rig.panel->showLibraryError();
    ASSERT_EQ (rig.prompts.messageLines().size(), 1);
    EXPECT_TRUE (rig.prompts.messageLines()[0].contains ("/opt/zelvo/libZelvoInterface.so"));
    EXPECT_EQ (rig.prompts.messages[0].icon, MessageIcon::warning);

    // Neither a search nor the panel's destruction reaches the chain when the library failed to
    // load.
    rig.panel->getSession().detectDevices();
    rig.panel.reset();
    EXPECT_TRUE (rig.chain.calls().empty()) << rig.chain.callNames().joinIntoString (", ");
}

TEST (Panel, TheSessionsRediscoveryIsThePanelsFullPortSearch)
{
    // The controller update step finds the chain again through the session it is given.
    PanelRig rig (chainWith (3));
    // Start-up calls are cleared, so the list holds only this search: the port count, the three
    // names, then selecting the remembered COM3 and counting its devices.
    rig.chain.clearCalls();

    rig.panel->getSession().detectDevices();

    EXPECT_EQ (rig.chain.callNames(),
               juce::StringArray ({"GetSerialPortPathsTotal", "GetSerialPortName", "GetSerialPortName",
                                   "GetSerialPortName", "SetSerialPortIndex", "GetNumDevices"}));
    EXPECT_TRUE (rig.text ("consoleEditor").endsWith ("Trying Port: COM3\nnumDevices found on COM port: 3\n"));
}

TEST (Panel, WithTheLibraryNoBoxAndTheHandleIsReleasedAtTheEnd)
{
    // With a loaded library showLibraryError shows no box, and destroying the panel makes exactly
    // one call, DeleteHandle.
    PanelRig rig (chainWith (3));
    rig.panel->showLibraryError();
    EXPECT_TRUE (rig.prompts.messages.empty());

    rig.chain.clearCalls();
    rig.panel.reset();
    EXPECT_EQ (rig.chain.callNames(), juce::StringArray{"DeleteHandle"});
}

TEST (Panel, UpdateClickRestoresButtonsByTheCountAndEndsTheCtrlLook)
{
    for (const auto devicesLeft : {3, 0})
    {
        PanelRig rig (chainWith (3));
        const HeldKeys ctrl (*rig.panel);
        // The count is overwritten after start-up. With devices the Ctrl click asks for a file and
        // gets none; with none it stops before the dialog. Either way the button reads "Update"
        // again, the buttons follow the count and the Ctrl look ends while HeldKeys still holds
        // Ctrl.
        rig.panel->getSession().numDevices = devicesLeft;

        rig.panel->buttonClicked (dynamic_cast<juce::Button*> (&rig.child ("updateButton")));

        // Ctrl held: the manual update asks for a file, unless the chain has no device at the
        // chosen number, which it says before the dialog.
        EXPECT_EQ ((int) rig.prompts.fileDialogs.size(), devicesLeft > 0 ? 1 : 0);
        EXPECT_EQ (rig.text ("updateButton"), "Update");
        EXPECT_EQ (rig.child ("updateButton").isEnabled(), devicesLeft > 0);
        EXPECT_EQ (rig.child ("sendReportButton").isEnabled(), devicesLeft > 0);
        EXPECT_FALSE (rig.panel->isCtrlHeld());
        EXPECT_EQ (rig.buttonColour ("updateButton"), grey);
        EXPECT_FALSE (rig.child ("speakerNumberSlider").isVisible());
    }
}

TEST (Panel, ReportClickPassesTheCtrlStateAsSaveOnlyAndEndsTheCtrlLook)
{
    const TemporaryHome home;

    for (const bool ctrlHeld : {true, false})
    {
        // Ctrl held saves the report only; a plain click sends it, which fails at once against the
        // dead loopback port. Both show the form once and one box, set the outcome note, end the
        // Ctrl look and leave the report button enabled.
        PanelRig rig (chainWith (2, R"(, "speakersPowered": true)"));
        // Nothing listens on port 1 of the loopback address: a send fails at once.
        rig.settings.values["REPORT_ENDPOINT"] = "http://127.0.0.1:1/SendReport.php?";

        const HeldKeys keys (*rig.panel, ctrlHeld ? ctrlDown : juce::ModifierKeys());

        rig.panel->buttonClicked (dynamic_cast<juce::Button*> (&rig.child ("sendReportButton")));

        EXPECT_EQ (rig.prompts.formsShown, 1);
        ASSERT_EQ (rig.prompts.messageLines().size(), 1);
        EXPECT_TRUE (rig.prompts.messageLines()[0].startsWith (
            ctrlHeld ? "Zelvo Update Tool: The report has been saved on your desktop:\n"
                     : "Zelvo Update Tool: Failed to send report !\n\nNo answer from the server: "))
            << rig.prompts.messageLines()[0];
        EXPECT_TRUE (rig.panel->getOutcomeNote().startsWith (ctrlHeld ? "Last report saved on the desktop at "
                                                                      : "Last report NOT sent at "))
            << rig.panel->getOutcomeNote();
        EXPECT_FALSE (rig.panel->isCtrlHeld());
        EXPECT_EQ (rig.buttonColour ("sendReportButton"), grey);
        EXPECT_EQ (rig.buttonColour ("updateButton"), grey);
        EXPECT_FALSE (rig.child ("speakerNumberSlider").isVisible());
        EXPECT_TRUE (rig.child ("sendReportButton").isEnabled()) << "the report disables no button";
    }
}

TEST (Panel, CtrlReleasedOverTheDeviceChooserEndsTheCtrlLook)
{
    // The release reaches the chooser rather than the panel, yet the panel's Ctrl look must still
    // end.
    PanelRig rig (chainWith (3));
    rig.panel->modifierKeysChanged (ctrlDown);
    ASSERT_TRUE (rig.child ("speakerNumberSlider").isVisible());

    // The framework tells the component under the mouse first: here the chooser itself.
    rig.child ("speakerNumberSlider").modifierKeysChanged ({});

    EXPECT_FALSE (rig.panel->isCtrlHeld());
    EXPECT_EQ (rig.buttonColour ("updateButton"), grey);
    EXPECT_EQ (rig.buttonColour ("sendReportButton"), grey);
    EXPECT_FALSE (rig.child ("speakerNumberSlider").isVisible());
}

TEST (Panel, AClickActsOnTheKeysHeldAtTheClickNotOnTheLook)
{
    {
        // The look still says Ctrl (a release went unseen), but no key is held at the click.
        PanelRig rig (chainWith (3));
        // The click reads the keys held at that moment, not isCtrlHeld: a stale Ctrl look with no
        // key held runs the automatic update, which asks once and opens no file dialog.
        rig.panel->modifierKeysChanged (ctrlDown);
        juce::ModifierKeys::currentModifiers = {};

        rig.panel->buttonClicked (dynamic_cast<juce::Button*> (&rig.child ("updateButton")));

        EXPECT_EQ ((int) rig.prompts.fileDialogs.size(), 0) << "a plain click never starts the manual update";
        EXPECT_EQ ((int) rig.prompts.confirmations.size(), 1) << "the automatic update asks first";
    }
    {
        // Ctrl held at the click although no change reached the panel.
        PanelRig rig (chainWith (3));
        // Ctrl held at the click with no change told to the panel still runs the manual update and
        // its file dialog.
        juce::ModifierKeys::currentModifiers = ctrlDown;

        rig.panel->buttonClicked (dynamic_cast<juce::Button*> (&rig.child ("updateButton")));

        // Reset right after the click, so later tests start with no keys held.
        juce::ModifierKeys::currentModifiers = {};
        EXPECT_EQ ((int) rig.prompts.fileDialogs.size(), 1);
    }
}

TEST (Panel, PrintToConsoleFromAWorkerWritesTheLogFirstThenTheConsole)
{
    // The worker prints while the message thread only spins without dispatching; the console is
    // written on the message thread, so the log must get the line first from the worker. Log lines
    // end in CR LF.
    const auto logFile = juce::File::getSpecialLocation (juce::File::tempDirectory)
                             .getNonexistentChildFile ("zelvo-panel-log", ".txt", false);
    {
        const AppLogger logger (logFile);
        PanelRig rig (chainWith (3));
        const auto logHasTheLine = [&] { return logFile.loadFileAsString().contains (" from the worker\r\n"); };
        const auto consoleHasTheLine = [&] { return rig.text ("consoleEditor").endsWith ("from the worker\n"); };

        std::atomic<bool> done{false};
        std::thread worker (
            [&]
            {
                rig.panel->printToConsole ("from the worker");
                done = true;
            });

        // The message thread runs nothing yet, so the console cannot take the line: the log
        // must have it first.
        const auto logFirst = waitUntil (logHasTheLine, 10000);
        const auto consoleBeforeTheLog = consoleHasTheLine();

        // Then the message loop shows it on the pane (and runs until the worker is done either
        // way, so that it can be joined).
        const auto consoleThen = dispatchUntil ([&] { return done && consoleHasTheLine(); }, 10000);
        // Runs until the worker is done even if the console check timed out, so the join cannot
        // block.
        dispatchUntil ([&] { return done.load(); }, 10000);
        worker.join();

        EXPECT_TRUE (logFirst) << "the log did not get the line while the console could not";
        EXPECT_FALSE (consoleBeforeTheLog);
        EXPECT_TRUE (consoleThen);
        EXPECT_TRUE (consoleHasTheLine()) << rig.text ("consoleEditor");
    }

    // After the logger and panel go, the log holds the start-up search, the worker's line and the
    // panel's destructor.
    EXPECT_TRUE (logFile.loadFileAsString().contains (" Trying Port: COM3\r\n"));
    EXPECT_TRUE (logFile.loadFileAsString().contains (" from the worker\r\n"));
    EXPECT_TRUE (logFile.loadFileAsString().contains (" ~UserInterface\r\n"));
    logFile.deleteFile();
}

namespace
{
/** Runs each job on a worker thread and blocks until it ends without dispatching messages, as
    a runner without a modal loop does. A worker that waits for the message thread would hang it,
    so it gives up after a deadline, says so, and lets the worker go. */
class BlockingJobRunner final : public JobRunner
{
public:
    void runJob (const juce::String&, Job& job) override
    {
        // The thread is also the job's progress sink and ignores the progress.
        struct Worker final : juce::Thread, JobProgress
        {
            explicit Worker (Job& jobToRun)
                : juce::Thread ("job")
                , job (jobToRun)
            {
            }

            void run() override { job.run (*this); }
            void setProgress (double) override {}

            Job& job;
        } worker (job);

        worker.startThread();

        // Blocks the calling thread without dispatching; a job that needs the message thread
        // cannot finish, so after 10 s stuck is set for the test to check.
        if (!worker.waitForThreadToExit (10000))
        {
            stuck = true;
            worker.stopThread (-1);
        }
    }

    bool stuck = false;
};

/** The log's lines from the first one that is exactly `first` on, without their time. */
juce::StringArray loggedFrom (const juce::File& log, const juce::String& first)
{
    juce::StringArray lines;

    for (const auto& entry : juce::StringArray::fromLines (log.loadFileAsString().trimEnd()))
    {
        // Drops the text through the first colon and then through the next space, the time stamp
        // ahead of each line; lines are kept from the first one equal to first on, every later
        // line included.
        const auto line = entry.fromFirstOccurrenceOf (":", false, false).fromFirstOccurrenceOf (" ", false, false);

        if (line == first || !lines.isEmpty())
            lines.add (line);
    }

    return lines;
}
} // namespace

TEST (Panel, WorkersPrintWhileTheMessageThreadWaitsForThemAndEveryLineKeepsItsPlace)
{
    const auto logFile = juce::File::getSpecialLocation (juce::File::tempDirectory)
                             .getNonexistentChildFile ("zelvo-panel-log", ".txt", false);
    {
        const AppLogger logger (logFile);
        SimulatedChain chain (Scenario::fromJson (chainWith (3)).scenario);
        SimulatedDeviceLibrary library (chain, false);
        VirtualClock clock;
        ScriptedPrompts prompts;
        BlockingJobRunner jobs;
        auto settings = remembering ("COM3");
        UserInterface panel (library, clock, prompts, jobs, settings);
        auto& console = dynamic_cast<juce::TextEditor&> (*findControl (panel, "consoleEditor"));

        // The read's lines come from its worker; the lines around it from the message thread.
        panel.printToConsole ("before the read");
        panel.readDevices();
        panel.printToConsole ("after the read");

        EXPECT_FALSE (jobs.stuck) << "the worker waited for the message thread";
        const auto shown = juce::StringArray::fromLines (
            console.getText().fromFirstOccurrenceOf ("before the read", true, false).trimEnd());
        EXPECT_TRUE (shown.contains ("Zelvo Deck deviceID: 5"));
        EXPECT_EQ (shown.joinIntoString ("\n"), loggedFrom (logFile, "before the read").joinIntoString ("\n"));
    }

    logFile.deleteFile();
}

namespace
{
/** Runs each job on a worker thread while the message thread paints the panel over and over, as
    a progress window's modal loop lets it. When the job reports that it is done (progress 1),
    its thread waits until two more paints have ended, so that at least one whole paint comes
    after the job's work, however fast the machine; afterEachPaint runs after every paint. */
class PaintingJobRunner final : public JobRunner
{
public:
    void runJob (const juce::String&, Job& job) override
    {
        // Each snapshot paints the panel on the calling thread; paints is raised only after
        // afterEachPaint has run.
        std::atomic<int> paints{0};
        std::atomic<bool> workerDone{false};
        WaitingForPaints progress (paints);
        std::thread worker (
            [&]
            {
                job.run (progress);
                workerDone = true;
            });

        // The calling thread paints in a loop until the worker sets workerDone, then joins it.
        while (!workerDone)
        {
            (void) panel->createComponentSnapshot (panel->getLocalBounds());
            afterEachPaint();
            ++paints;
        }

        worker.join();
    }

    // Must be set before a job runs; it is painted on every turn of the loop.
    juce::Component* panel = nullptr;
    std::function<void()> afterEachPaint = [] {};

private:
    class WaitingForPaints final : public JobProgress
    {
    public:
        explicit WaitingForPaints (std::atomic<int>& paintsToWatch)
            : paints (paintsToWatch)
        {
        }

        void setProgress (double newProgress) override
        {
            // Below 1 the worker goes on at once.
            if (newProgress < 1.0)
                return;

            // Waits two paints: with paints at 5 the worker waits for 7, because the paint that
            // makes 6 may have begun before this call, while the one that makes 7 began after it.
            const auto enough = paints.load() + 2;

            while (paints.load() < enough)
                std::this_thread::yield();
        }

    private:
        std::atomic<int>& paints;
    };
};

int callsSoFar (const SimulatedChain& chain, const juce::String& name)
{
    // Counts the recorded calls of one name, so a fault can target the next one.
    int count = 0;

    for (const auto& called : chain.callNames())
        count += called == name ? 1 : 0;

    return count;
}
} // namespace

TEST (Panel, TheDevicesReadChangesNothingThePanelPaintsUntilItsJobHasReturned)
{
    SimulatedChain chain (Scenario::fromJson (chainWith (3, R"(, "speakersPowered": true)")).scenario);
    SimulatedDeviceLibrary library (chain, false);
    VirtualClock clock;
    ScriptedPrompts prompts;
    PaintingJobRunner jobs;
    auto settings = remembering ("COM3");
    UserInterface panel (library, clock, prompts, jobs, settings);
    jobs.panel = &panel;
    const auto& rows = panel.getDevicesModel().rows();

    // The first read fills the model with 10 rows before any fault.
    panel.menuItemSelected (UserInterface::devicesItem, 0);
    ASSERT_EQ (rows.size(), 10u);

    // The table paints the rows while the next read runs; that read stops at the first loudspeaker.
    chain.addFault ({"GetNumDevices", callsSoFar (chain, "GetNumDevices") + 1, 1, "cable pulled"});
    std::set<size_t> rowsPainted;
    // Records the row count each paint saw; only 10 may appear, so the old rows stayed until the
    // job returned, and after it the model holds 2 rows and a problem.
    jobs.afterEachPaint = [&] { rowsPainted.insert (rows.size()); };

    panel.readDevices();

    EXPECT_EQ (rowsPainted, std::set<size_t>{10u}) << "the read's rows reached the view before its job had returned";
    EXPECT_EQ (rows.size(), 2u) << "the controller's lines, then the read stopped";
    EXPECT_TRUE (panel.getDevicesModel().problem().isNotEmpty());

    // In the main view the panel paints by the device count while the read runs.
    panel.setView (UserInterface::Main);
    jobs.afterEachPaint = [] {};
    panel.readDevices();

    EXPECT_EQ (rows.size(), 10u);
    EXPECT_EQ (panel.getSession().numDevices, 3);
}

TEST (WindowPrompts, TheFileDialogOpensInTheFolderOrInTheDocumentsWhenItIsMissing)
{
    const auto existing = juce::File::getSpecialLocation (juce::File::tempDirectory);
    const auto missing = existing.getNonexistentChildFile ("firmware", {}, false);

    // dialogStartFolder returns the folder when it exists, and the user's documents folder when it
    // does not.
    EXPECT_EQ (WindowPrompts::dialogStartFolder (existing), existing);
    EXPECT_EQ (WindowPrompts::dialogStartFolder (missing),
               juce::File::getSpecialLocation (juce::File::userDocumentsDirectory));
}
} // namespace zelvo

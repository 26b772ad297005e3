#include "ui/UserInterface.h"

#include "device/SimulatedChainNotice.h"
#include "host/AppLogger.h"
#include "report/ReportStarter.h"
#include "transfer/PauseJob.h"
#include "ui/DeviceSearchJob.h"
#include "ui/DevicesReadJob.h"
#include "ui/FocusRing.h"
#include "ui/OutcomeNote.h"
#include "update/UpdateRunner.h"

#include <PictureData.h>

namespace zelvo
{
namespace
{
const juce::Colour buttonGrey (0xffa4a4a4);
const juce::Colour ctrlHeldRed (0xffa56161);

const char* const aboutText = "Zelvo Audio Ltd.\nwww.zelvo-audio.example\nsupport@zelvo-audio.example";

std::unique_ptr<juce::Label> makeLabel (const juce::String& id, const juce::String& text, bool bold,
                                        juce::Justification justification)
{
    auto label = std::make_unique<juce::Label> (id, text);
    label->setComponentID (id);
    label->setFont (juce::Font (15.0f, bold ? juce::Font::bold : juce::Font::plain));
    label->setJustificationType (justification);
    label->setEditable (false, false, false);
    label->setColour (juce::Label::textColourId, juce::Colours::black);
    label->setColour (juce::Label::backgroundColourId, juce::Colours::transparentBlack);
    return label;
}

std::unique_ptr<juce::TextButton> makeButton (const juce::String& id, const juce::String& text)
{
    auto button = std::make_unique<FocusRingButton> (text);
    button->setComponentID (id);
    button->setColour (juce::TextButton::buttonColourId, buttonGrey);
    return button;
}

juce::Path arrowThrough (std::initializer_list<juce::Point<float>> points)
{
    juce::Path path;
    path.startNewSubPath (*points.begin());

    for (auto it = points.begin() + 1; it != points.end(); ++it)
        path.lineTo (*it);

    path.closeSubPath();
    return path;
}

juce::Image picture (const void* data, int size)
{
    return juce::ImageCache::getFromMemory (data, size);
}

/** The device-number chooser. It stands over the console pane when both are shown, so it fills
    its own bounds and the console's text does not run through it; and since the framework's
    slider keeps modifier changes to itself, it passes them on to the panel too, so Ctrl
    released over it ends the Ctrl look. */
class DeviceNumberSlider final : public juce::Slider
{
public:
    using juce::Slider::Slider;

    void paint (juce::Graphics& g) override
    {
        g.fillAll (juce::Colours::white);
        juce::Slider::paint (g);
    }

    void modifierKeysChanged (const juce::ModifierKeys& modifiers) override
    {
        juce::Slider::modifierKeysChanged (modifiers);
        juce::Component::modifierKeysChanged (modifiers);
    }
};

/** Pauses shorter than this are not worth a window of their own. */
constexpr int shortestShownPauseMs = 1000;

/** Ctrl as it was held at the click being handled (the framework updates it from the event). */
bool ctrlHeldAtClick()
{
    return juce::ModifierKeys::getCurrentModifiers().isCtrlDown();
}

/** Keys that move the focus or scroll: they keep the view, so that its controls can be reached. */
bool isNavigationKey (const juce::KeyPress& key)
{
    for (const auto code : {juce::KeyPress::tabKey, juce::KeyPress::upKey, juce::KeyPress::downKey,
                            juce::KeyPress::leftKey, juce::KeyPress::rightKey, juce::KeyPress::pageUpKey,
                            juce::KeyPress::pageDownKey, juce::KeyPress::homeKey, juce::KeyPress::endKey})
        if (key.getKeyCode() == code)
            return true;

    return false;
}

/** Where the note about the last search stands: by the computer in Main, under the port
    chooser in Settings. */
const juce::Rectangle<int> searchNoteInMain (16, 76, 240, 22), searchNoteInSettings (224, 186, 340, 24);
} // namespace

UserInterface::UserInterface (DeviceLibrary& device, Clock& clock, Prompts& prompts, JobRunner& jobs,
                              SettingsStore& settings, const juce::String& libraryErrorText)
    : libraryError (libraryErrorText)
    , consoleFeed ([this] (const juce::String& text) { showOnConsolePane (text); })
    , session (ToolSeams{device, clock, *this, prompts, jobs, settings})
    , discovery (session, *this)
    , devicesModel (session)
{
    updateButton = makeButton ("updateButton", TRANS ("Update"));
    updateButton->setColour (juce::TextButton::textColourOffId, juce::Colours::black);
    updateButton->setColour (juce::TextButton::textColourOnId, juce::Colours::black);

    sendReportButton = makeButton ("sendReportButton", TRANS ("Send system report\nto Zelvo Audio"));
    sendReportButton->setColour (juce::TextButton::textColourOffId, juce::Colours::black);
    sendReportButton->setColour (juce::TextButton::textColourOnId, juce::Colours::black);

    consoleEditor = std::make_unique<juce::TextEditor> ("consoleEditor");
    consoleEditor->setComponentID ("consoleEditor");
    consoleEditor->setMultiLine (true, true);
    consoleEditor->setReturnKeyStartsNewLine (true);
    consoleEditor->setReadOnly (true);
    consoleEditor->setScrollbarsShown (true);
    consoleEditor->setCaretVisible (false);
    consoleEditor->setPopupMenuEnabled (true);
    consoleEditor->setColour (juce::TextEditor::textColourId, juce::Colours::white);
    consoleEditor->setColour (juce::TextEditor::backgroundColourId, juce::Colour (0xff2a2a2a));
    consoleEditor->setColour (juce::TextEditor::highlightColourId, juce::Colour (0x40747474));
    // The scroll bar in the tool's greys, so it shows on the dark pane.
    consoleEditor->setColour (juce::ScrollBar::thumbColourId, buttonGrey);
    consoleEditor->setColour (juce::ScrollBar::trackColourId, juce::Colour (0xff555555));

    detectedSpeakerLabel =
        makeLabel ("detectedSpeakerLabel", TRANS ("0 speakers detected"), false, juce::Justification::centredLeft);
    connectedLabel = makeLabel ("connectedLabel", TRANS ("Not connected"), false, juce::Justification::centredRight);
    aboutLabel = makeLabel ("aboutLabel", TRANS ("About"), true, juce::Justification::centredLeft);
    aboutTextLabel = makeLabel ("aboutTextLabel", {}, false, juce::Justification::topLeft);

    comPortComboBox = std::make_unique<FocusRingComboBox> ("comPortComboBox");
    comPortComboBox->setComponentID ("comPortComboBox");
    comPortComboBox->setEditableText (false);
    comPortComboBox->setJustificationType (juce::Justification::centredLeft);
    comPortComboBox->setTextWhenNothingSelected ({});
    comPortComboBox->setTextWhenNoChoicesAvailable (TRANS ("(no choices)"));

    settingsLabel = makeLabel ("settingsLabel", TRANS ("Settings"), true, juce::Justification::centredLeft);
    comPortLabel = makeLabel ("comPortLabel", TRANS ("COM port"), false, juce::Justification::centredLeft);
    versionLabel = makeLabel ("versionLabel", {}, true, juce::Justification::centredLeft);
    okayButton = makeButton ("okayButton", TRANS ("OK"));
    okayButton->setColour (juce::TextButton::textColourOffId, juce::Colours::black);
    okayButton->setColour (juce::TextButton::textColourOnId, juce::Colours::black);

    const auto logoImage = picture (PictureData::logo_png, PictureData::logo_pngSize);
    logoButton = std::make_unique<juce::ImageButton> ("new button");
    logoButton->setComponentID ("logoButton");
    logoButton->setImages (false, true, true, logoImage, 1.0f, juce::Colours::transparentBlack, logoImage, 0.75f,
                           juce::Colours::transparentBlack, logoImage, 0.5f, juce::Colours::transparentBlack);

    speakerNumberSlider = std::make_unique<DeviceNumberSlider> ("speakerNumberSlider");
    speakerNumberSlider->setComponentID ("speakerNumberSlider");
    speakerNumberSlider->setRange (0.0, 16.0, 1.0);
    speakerNumberSlider->setValue (0.0, juce::dontSendNotification);
    speakerNumberSlider->setSliderStyle (juce::Slider::IncDecButtons);
    speakerNumberSlider->setTextBoxStyle (juce::Slider::TextBoxLeft, false, 80, 20);
    speakerNumberSlider->setColour (juce::Slider::textBoxTextColourId, juce::Colours::black);
    speakerNumberSlider->setColour (juce::Slider::textBoxHighlightColourId, juce::Colour (0x40ee2211));
    speakerNumberSlider->setColour (juce::Slider::thumbColourId, juce::Colour (0xffb2b2b2));
    speakerNumberSlider->setColour (juce::Slider::textBoxBackgroundColourId, juce::Colours::white);
    speakerNumberSlider->setOpaque (true);

    deviceNumberLabel = makeLabel ("deviceNumberLabel", TRANS ("Device"), false, juce::Justification::centredLeft);
    deviceNumberLabel->setColour (juce::Label::backgroundColourId, juce::Colours::white);

    devicesLabel = makeLabel ("devicesLabel", TRANS ("Devices"), true, juce::Justification::centredLeft);
    devicesNoteLabel = makeLabel ("devicesNoteLabel", {}, false, juce::Justification::centredLeft);
    devicesTable = std::make_unique<DevicesTable> (devicesModel);
    // The panel scrolls the table with the arrow and page keys; Escape returns to Main.
    devicesTable->setWantsKeyboardFocus (false);

    searchNoteLabel = makeLabel ("searchNoteLabel", {}, false, juce::Justification::centredLeft);
    outcomeNoteLabel = makeLabel ("outcomeNoteLabel", {}, false, juce::Justification::centred);
    outcomeNoteLabel->setMinimumHorizontalScale (0.8f);

    // The logo only repeats the menu's About: Tab passes it by.
    logoButton->setWantsKeyboardFocus (false);

    for (auto* child : std::initializer_list<juce::Component*>{
             updateButton.get(),     sendReportButton.get(),    consoleEditor.get(),     detectedSpeakerLabel.get(),
             connectedLabel.get(),   aboutLabel.get(),          aboutTextLabel.get(),    comPortComboBox.get(),
             settingsLabel.get(),    comPortLabel.get(),        versionLabel.get(),      okayButton.get(),
             logoButton.get(),       speakerNumberSlider.get(), deviceNumberLabel.get(), devicesLabel.get(),
             devicesNoteLabel.get(), devicesTable.get(),        searchNoteLabel.get(),   outcomeNoteLabel.get()})
        addAndMakeVisible (child);

    for (auto* button : std::initializer_list<juce::Button*>{updateButton.get(), sendReportButton.get(),
                                                             okayButton.get(), logoButton.get()})
        button->addListener (this);

    comPortComboBox->addListener (this);
    speakerNumberSlider->addListener (this);

    computerPicture = picture (PictureData::computer_png, PictureData::computer_pngSize);
    controllerPicture = picture (PictureData::controller_png, PictureData::controller_pngSize);
    speakersPicture = picture (PictureData::speakers_png, PictureData::speakers_pngSize);
    colourBar = picture (PictureData::colourbar_png, PictureData::colourbar_pngSize);

    // Ctrl+L and the return to Main need the keys even before anything was clicked; Tab passes
    // the panel by, as it shows no ring.
    setWantsKeyboardFocus (true);
    RingFocusTraverser::passBy (*this);
    setSize (600, 400);

    if (libraryError.isEmpty())
    {
        // A controller update finds the chain again through the session.
        session.detectDevices = [this] { detectDevices(); };
        session.showPause = [this] (int milliseconds, const juce::String& waitingFor)
        { showPause (milliseconds, waitingFor); };
        session.handle = libraryHandle.emplace (session.device()).get();
        revision = session.device().revision();
        discovery.detectDevices();
    }
    else
    {
        setDeviceButtonsEnabled (false);
    }

    setView (Main);
    versionLabel->setText ("Version " + juce::String (JUCE_APPLICATION_VERSION_STRING) + " ZelvoInterface rev " +
                               juce::String (revision),
                           juce::dontSendNotification);

    consoleEditor->setText (juce::String (JUCE_APPLICATION_NAME_STRING) + " version " +
                                JUCE_APPLICATION_VERSION_STRING + "\nZelvoInterface revision " +
                                juce::String (revision) + "\n",
                            false);

    const auto simulated = session.device().isSimulated();
    aboutTextLabel->setText (juce::String (aboutText) +
                                 (simulated ? juce::String ("\n\n") + SimulatedChainNotice::aboutText : ""),
                             juce::dontSendNotification);

    if (simulated)
        printToConsole (SimulatedChainNotice::consoleLine);

    // After the console was reset, so the reason stays in the pane as well as in the log.
    if (libraryError.isNotEmpty())
        printToConsole (libraryError);
}

UserInterface::~UserInterface()
{
    printToConsole ("~UserInterface");

    updateButton.reset();
    sendReportButton.reset();
    consoleEditor.reset();
    detectedSpeakerLabel.reset();
    connectedLabel.reset();
    aboutLabel.reset();
    aboutTextLabel.reset();
    comPortComboBox.reset();
    settingsLabel.reset();
    comPortLabel.reset();
    versionLabel.reset();
    okayButton.reset();
    logoButton.reset();
    speakerNumberSlider.reset();
    deviceNumberLabel.reset();
    devicesLabel.reset();
    devicesNoteLabel.reset();
    devicesTable.reset();
    searchNoteLabel.reset();
    outcomeNoteLabel.reset();
}

juce::StringArray UserInterface::getMenuBarNames()
{
    return {TRANS ("Menu")};
}

juce::PopupMenu UserInterface::getMenuForIndex (int topLevelMenuIndex, const juce::String&)
{
    juce::PopupMenu menu;

    if (topLevelMenuIndex == 0)
    {
        menu.addItem (aboutItem, TRANS ("About"));
        menu.addItem (settingsItem, TRANS ("Settings"));
        menu.addItem (devicesItem, TRANS ("Devices"));
        menu.addItem (searchItem, TRANS ("Search for devices"));
        menu.addItem (showLogItem, TRANS ("Show log file"));
        menu.addSeparator();
        menu.addItem (quitItem, TRANS ("Quit"));
    }

    return menu;
}

void UserInterface::menuItemSelected (int menuItemID, int)
{
    switch (menuItemID)
    {
        case aboutItem:
            printToConsole ("Opening about menu");
            setView (About);
            break;
        case settingsItem:
            printToConsole ("Opening settings");
            setView (Settings);
            break;
        case quitItem:
            printToConsole ("Quitting");
            juce::JUCEApplicationBase::quit();
            break;
        case devicesItem:
            printToConsole ("Opening devices");
            setView (Devices);
            readDevices();
            break;
        case searchItem:
            searchAgain();
            break;
        case showLogItem:
            printToConsole ("Showing log file");
            revealFile (logFile());
            break;
        default:
            break;
    }
}

void UserInterface::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colours::white);

    if (viewMode != Main)
        return;

    g.setGradientFill (
        juce::ColourGradient::vertical (juce::Colour (0xffd2d2d2), 136.0f, juce::Colours::white, 360.0f));
    g.fillRect (0, 130, 600, 270);

    const auto placement = juce::RectanglePlacement::centred | juce::RectanglePlacement::onlyReduceInSize;
    const auto drawPicture = [&] (const juce::Image& image, juce::Rectangle<float> area, float opacity)
    {
        g.setOpacity (opacity);
        g.drawImage (image, area, placement);
    };

    const auto numDevices = session.numDevices;
    drawPicture (computerPicture, {25.0f, 103.0f, 150.0f, 100.0f}, 1.0f);
    drawPicture (controllerPicture, {225.0f, 108.0f, 150.0f, 100.0f}, numDevices > 0 ? 1.0f : 0.5f);
    drawPicture (speakersPicture, {405.0f, 73.0f, 190.0f, 140.0f}, numDevices > 1 ? 1.0f : 0.5f);
    drawPicture (colourBar, {0.0f, 0.0f, 600.0f, 16.0f}, 1.0f);

    g.setColour (juce::Colours::black.withAlpha ((juce::uint8) (numDevices > 0 ? 255 : 76)));
    g.fillPath (firstArrow);
    g.setColour (juce::Colours::black.withAlpha ((juce::uint8) (numDevices > 1 ? 255 : 76)));
    g.fillPath (secondArrow);
}

bool UserInterface::keyPressed (const juce::KeyPress& key)
{
    // A key pressed while Alt is down makes it a shortcut, not a press of Alt alone.
    altAlone = false;

    if (key == juce::KeyPress::F10Key)
    {
        openMenu();
        return true;
    }

    if (viewMode == Devices && scrollDevices (key))
        return true;

    if (key == juce::KeyPress::escapeKey && viewMode != Main)
    {
        setView (Main);
        return true;
    }

    // Some platforms report the letter key in lower case.
    const auto isLetterL = juce::CharacterFunctions::toUpperCase ((juce::juce_wchar) key.getKeyCode()) == 'L';

    if (isLetterL && key.getModifiers().isCtrlDown())
        consoleShown = !consoleShown;
    else if (isNavigationKey (key))
        return false;

    setView (Main);
    return false;
}

bool UserInterface::scrollDevices (const juce::KeyPress& key)
{
    const auto code = key.getKeyCode();
    const auto page = devicesTable->rowsPerPage();
    const auto all = devicesTable->getNumRows();

    if (code == juce::KeyPress::downKey)
        devicesTable->scrollRows (1);
    else if (code == juce::KeyPress::upKey)
        devicesTable->scrollRows (-1);
    else if (code == juce::KeyPress::pageDownKey)
        devicesTable->scrollRows (page);
    else if (code == juce::KeyPress::pageUpKey)
        devicesTable->scrollRows (-page);
    else if (code == juce::KeyPress::endKey)
        devicesTable->scrollRows (all);
    else if (code == juce::KeyPress::homeKey)
        devicesTable->scrollRows (-all);
    else
        return false;

    return true;
}

void UserInterface::modifierKeysChanged (const juce::ModifierKeys& modifiers)
{
    ctrlHeld = modifiers.isCtrlDown();
    applyCtrlState (ctrlHeld);

    // Alt pressed and released with nothing else opens the menu, as on Windows.
    const auto onlyAlt = modifiers.isAltDown() && !modifiers.isCtrlDown() && !modifiers.isShiftDown() &&
                         !modifiers.isAnyMouseButtonDown();

    if (onlyAlt)
    {
        altAlone = true;
        return;
    }

    const auto altTapped = altAlone && modifiers.getRawFlags() == 0;
    altAlone = false;

    if (altTapped)
        openMenu();
}

void UserInterface::openMenu()
{
    auto* window = dynamic_cast<juce::DocumentWindow*> (getTopLevelComponent());
    auto* menuBar = window != nullptr ? dynamic_cast<juce::MenuBarComponent*> (window->getMenuBarComponent()) : nullptr;

    // Not asked whether it is enabled: the window enables it only a moment after it became
    // active, and a key that reaches the panel shows that it is.
    if (menuBar != nullptr)
        menuBar->showMenu (0);
}

void UserInterface::focusOfChildComponentChanged (FocusChangeType)
{
    auto* focused = juce::Component::getCurrentlyFocusedComponent();

    if (focused != nullptr && isParentOf (focused))
        lastFocused = focused;
}

void UserInterface::restoreKeyboardFocus()
{
    auto* window = getTopLevelComponent();
    auto* focused = juce::Component::getCurrentlyFocusedComponent();

    // A control or the menu bar has it already: it stays there. The window or the panel
    // itself only hold it for want of a control (one that was disabled while a sequence ran).
    if (focused != nullptr && focused != window && focused != this && window->isParentOf (focused))
        return;

    if (lastFocused != nullptr && lastFocused->isShowing() && lastFocused->isEnabled())
        lastFocused->grabKeyboardFocus();
    else if (isShowing())
        grabKeyboardFocus();
}

void UserInterface::resized()
{
    updateButton->setBounds (80, 266, 184, 80);
    sendReportButton->setBounds (336, 266, 184, 80);
    consoleEditor->setBounds (0, 360, 600, 40);
    detectedSpeakerLabel->setBounds (336, 224, 184, 24);
    connectedLabel->setBounds (80, 224, 182, 24);
    aboutLabel->setBounds (56, 132, 350, 24);
    aboutTextLabel->setBounds (56, 164, 480, 104);
    comPortComboBox->setBounds (224, 156, 150, 24);
    settingsLabel->setBounds (56, 132, 150, 24);
    comPortLabel->setBounds (56, 156, 150, 24);
    versionLabel->setBounds (56, 276, 350, 24);
    okayButton->setBounds (416, 342, 150, 24);
    logoButton->setBounds (265, 27, 70, 70);
    speakerNumberSlider->setBounds (80, 352, 119, 24);
    deviceNumberLabel->setBounds (208, 352, 112, 24);
    devicesLabel->setBounds (16, 104, 240, 24);
    devicesTable->setBounds (16, 130, 568, 206);
    devicesNoteLabel->setBounds (16, 342, 392, 24);
    searchNoteLabel->setBounds (viewMode == Settings ? searchNoteInSettings : searchNoteInMain);
    outcomeNoteLabel->setBounds (16, 350, 568, 22);

    firstArrow = arrowThrough ({{186, 162},
                                {194, 170},
                                {194, 162},
                                {226, 162},
                                {226, 154},
                                {234, 162},
                                {226, 170},
                                {226, 162},
                                {194, 162},
                                {194, 154}});
    secondArrow = arrowThrough ({{360, 162},
                                 {368, 170},
                                 {368, 162},
                                 {400, 162},
                                 {400, 154},
                                 {408, 162},
                                 {400, 170},
                                 {400, 162},
                                 {368, 162},
                                 {368, 154}});
}

void UserInterface::buttonClicked (juce::Button* button)
{
    if (button == updateButton.get())
        runUpdateClick();
    else if (button == sendReportButton.get())
        runReportClick();
    else if (button == okayButton.get())
        setView (Main);
    else if (button == logoButton.get())
        setView (viewMode == About ? Main : About);
}

void UserInterface::runUpdateClick()
{
    // The keys really held at the click decide, whatever look a missed key release left.
    const bool manual = ctrlHeldAtClick();
    const juce::ScopedValueSetter<bool> running (sequenceRunning, true);
    setOutcomeNote ({});
    updateButton->setEnabled (false);
    sendReportButton->setEnabled (false);
    updateButton->setButtonText (TRANS ("Updating..\nPlease Wait"));

    // The rediscovery after a controller update must not enable the buttons mid-update.
    updateRunning = true;
    UpdateTexts texts;
    const auto outcome = runUpdate (session, manual, (int) speakerNumberSlider->getValue(), texts);

    // Once read, the Devices view never shows versions the update has replaced; read before
    // the buttons come back, so nothing can start while the chain is being read. An update
    // cancelled before its first upload has replaced nothing.
    if (outcome != UpdateOutcome::quietEnd && !devicesModel.rows().empty())
        readDevices();

    updateRunning = false;

    setDeviceButtonsEnabled (session.numDevices > 0);
    updateButton->setButtonText (TRANS ("Update"));
    ctrlHeld = false;
    applyCtrlState (false);
    setOutcomeNote (updateOutcomeNote (outcome, texts, juce::Time::getCurrentTime()));
    repaint();
    restoreKeyboardFocus();

    if (quitWhenDone)
        juce::JUCEApplicationBase::quit();
}

void UserInterface::runReportClick()
{
    const bool saveOnly = ctrlHeldAtClick();
    const juce::ScopedValueSetter<bool> running (sequenceRunning, true);
    setOutcomeNote ({});
    const auto result = startReport (session, saveOnly);
    ctrlHeld = false;
    applyCtrlState (false);
    setOutcomeNote (reportOutcomeNote (result, juce::Time::getCurrentTime()));
    restoreKeyboardFocus();

    if (quitWhenDone)
        juce::JUCEApplicationBase::quit();
}

void UserInterface::closeWhenDone()
{
    quitWhenDone = true;
    setOutcomeNote (closingWhenDoneNote (!updateRunning));
}

void UserInterface::comboBoxChanged (juce::ComboBox* box)
{
    if (box == comPortComboBox.get())
        runDeviceSearch (true);
}

void UserInterface::sliderValueChanged (juce::Slider*) {}

void UserInterface::printToConsole (const juce::String& line)
{
    consoleFeed.print (line);
}

void UserInterface::showOnConsolePane (const juce::String& text)
{
    // Gone with the closing window; the log has the lines.
    if (consoleEditor == nullptr)
        return;

    consoleEditor->moveCaretToEnd();
    consoleEditor->insertTextAtCaret (text);
}

void UserInterface::setOutcomeNote (const juce::String& note)
{
    outcomeNoteLabel->setText (note, juce::dontSendNotification);
    showNotes();
}

juce::String UserInterface::getOutcomeNote() const
{
    return outcomeNoteLabel->getText();
}

juce::String UserInterface::getSearchNote() const
{
    return searchNoteLabel->getText();
}

void UserInterface::showNotes()
{
    // Each note shows once there is something to say; the outcome's gives way to the console
    // and to the device chooser, which stand where it stands.
    searchNoteLabel->setVisible ((viewMode == Main || viewMode == Settings) && searchNoteLabel->getText().isNotEmpty());
    searchNoteLabel->setBounds (viewMode == Settings ? searchNoteInSettings : searchNoteInMain);
    outcomeNoteLabel->setVisible (viewMode == Main && !consoleShown && !speakerNumberSlider->isVisible() &&
                                  outcomeNoteLabel->getText().isNotEmpty());
}

void UserInterface::setView (ViewMode mode)
{
    viewMode = mode;

    const auto main = mode == Main;
    updateButton->setVisible (main);
    sendReportButton->setVisible (main);
    detectedSpeakerLabel->setVisible (main);
    connectedLabel->setVisible (main);
    consoleEditor->setVisible (consoleShown && main);
    aboutLabel->setVisible (mode == About);
    aboutTextLabel->setVisible (mode == About);
    versionLabel->setVisible (mode == About);
    settingsLabel->setVisible (mode == Settings);
    comPortLabel->setVisible (mode == Settings);
    comPortComboBox->setVisible (mode == Settings);
    okayButton->setVisible (!main);
    speakerNumberSlider->setVisible (false);
    deviceNumberLabel->setVisible (false);
    devicesLabel->setVisible (mode == Devices);
    devicesNoteLabel->setVisible (mode == Devices);
    devicesTable->setVisible (mode == Devices);
    showNotes();

    repaint();
}

void UserInterface::applyCtrlState (bool held)
{
    setButtonColours (held ? ctrlHeldRed : buttonGrey);
    speakerNumberSlider->setVisible (held && viewMode == Main);
    deviceNumberLabel->setVisible (held && viewMode == Main);
    showNotes();
}

void UserInterface::detectDevices()
{
    discovery.detectDevices();
}

void UserInterface::searchAgain()
{
    printToConsole ("Searching for devices");

    if (libraryError.isNotEmpty())
    {
        printToConsole (libraryError);
        return;
    }

    runDeviceSearch (false);

    if (viewMode == Devices)
        readDevices();
}

void UserInterface::runDeviceSearch (bool pickedPort)
{
    juce::StringArray ports;

    for (int i = 0; i < comPortComboBox->getNumItems(); ++i)
        ports.add (comPortComboBox->getItemText (i));

    const auto pickedBefore = comPortComboBox->getText();
    BufferedDiscoveryView found (ports, selectedPortIndex());
    DeviceSearchJob search (session, found,
                            pickedPort ? DeviceSearchJob::Search::pickedPort : DeviceSearchJob::Search::everyPort);
    session.seams.jobs.runJob (TRANS ("Searching for devices"), search);
    session.numDevices = search.numDevices(); // taken on this thread, as the paint reads it
    found.showOn (*this);

    searchNoteLabel->setText (
        pickedPort ? DeviceDiscovery::pickedPortText (search.pickedPortOpened, session.numDevices, pickedBefore)
                   : DeviceDiscovery::searchOutcomeText (session.numDevices, found.selectedPortText(), pickedBefore,
                                                         found.portNames()),
        juce::dontSendNotification);
    showNotes();
    repaint();
}

void UserInterface::readDevices()
{
    // A read runs behind a modal window whose loop still delivers queued calls: a second read
    // started from one of them would call the library from two threads at once.
    if (readingDevices)
        return;

    const juce::ScopedValueSetter<bool> reading (readingDevices, true);

    if (libraryError.isNotEmpty() || session.numDevices <= 0)
    {
        devicesModel.clear();
    }
    else
    {
        DevicesReadJob job (session);
        session.seams.jobs.runJob (TRANS ("Reading the devices"), job);

        // Taken on this thread once the job has returned, so no paint meets a read half-way.
        session.numDevices = job.numDevices();
        devicesModel.show (std::move (job.reading));
    }

    devicesTable->refresh();
    showDevicesNote();
}

void UserInterface::showDevicesNote()
{
    juce::String note;

    if (session.numDevices <= 0 || libraryError.isNotEmpty())
        note = TRANS ("No devices found. Connect the chain, then use Search for devices.");
    else if (devicesModel.problem().isNotEmpty())
        note = TRANS ("Read stopped: ") + devicesModel.problem();

    devicesNoteLabel->setText (note, juce::dontSendNotification);
}

juce::File UserInterface::logFile()
{
    return AppLogger::defaultLogFile();
}

void UserInterface::showInFileManager (const juce::File& file)
{
    folderOpener.open (file.getParentDirectory(),
                       [this, file] (bool opened)
                       {
                           if (opened)
                               return printToConsole ("Opened " + file.getParentDirectory().getFullPathName());

                           printToConsole ("No file manager opened " + file.getParentDirectory().getFullPathName());
                           session.seams.prompts.showFileLocation (
                               TRANS ("Log file"), TRANS ("No file manager opened the log's folder. The log file is:"),
                               file);
                       });
}

void UserInterface::showPause (int milliseconds, const juce::String& waitingFor)
{
    // A pause inside a job (its own thread) already has its job's window.
    if (!juce::MessageManager::existsAndIsCurrentThread())
    {
        session.clock().waitMs (milliseconds);
        return;
    }

    // A box that was just closed must not stay drawn over the panel while the thread is blocked.
    if (auto* window = getTopLevelComponent())
    {
        window->repaint();

        if (auto* peer = window->getPeer())
            peer->performAnyPendingRepaintsNow();
    }

    if (milliseconds < shortestShownPauseMs)
    {
        session.clock().waitMs (milliseconds);
        return;
    }

    PauseJob pause (session.clock(), milliseconds);
    session.seams.jobs.runJob (waitingFor, pause);
}

void UserInterface::showLibraryError()
{
    if (libraryError.isEmpty())
        return;

    session.seams.prompts.showMessage (MessageIcon::warning, TRANS ("No device library"),
                                       libraryError + "\n" +
                                           TRANS ("No devices can be reached until the library is in place."));
}

void UserInterface::setButtonColours (juce::Colour colour)
{
    updateButton->setColour (juce::TextButton::buttonColourId, colour);
    sendReportButton->setColour (juce::TextButton::buttonColourId, colour);
}

void UserInterface::setPortNames (const juce::StringArray& names)
{
    comPortComboBox->clear (juce::dontSendNotification);

    for (int index = 0; index < names.size(); ++index)
        comPortComboBox->addItem (names[index], index + 1);
}

void UserInterface::selectPort (int index)
{
    comPortComboBox->setSelectedId (index + 1, juce::dontSendNotification);
}

int UserInterface::selectedPortIndex() const
{
    return comPortComboBox->getSelectedId() - 1;
}

juce::String UserInterface::selectedPortText() const
{
    return comPortComboBox->getText();
}

void UserInterface::showDeviceCount (const juce::String& speakerText, const juce::String& connectionText)
{
    detectedSpeakerLabel->setText (speakerText, juce::dontSendNotification);
    connectedLabel->setText (connectionText, juce::dontSendNotification);
}

void UserInterface::setDeviceButtonsEnabled (bool enabled)
{
    // During an update the buttons stay disabled; the click handler restores them at its end.
    if (updateRunning)
        return;

    updateButton->setEnabled (enabled);
    sendReportButton->setEnabled (enabled);
}
} // namespace zelvo

#include "ui/UserInterface.h"

#include "device/SimulatedChainNotice.h"
#include "host/AppLogger.h"
#include "report/ReportStarter.h"
#include "transfer/PauseJob.h"
#include "ui/DeviceSearchJob.h"
#include "ui/DevicesReadJob.h"
#include "ui/FittedBounds.h"
#include "ui/FocusRing.h"
#include "ui/OutcomeNote.h"
#include "ui/PanelLayout.h"
#include "ui/WindowLanguage.h"
#include "update/UpdateRunner.h"

#include <PictureData.h>

namespace zelvo
{
namespace
{
const char* const aboutText = "Zelvo Audio Ltd.\nwww.zelvo-audio.example\nsupport@zelvo-audio.example";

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
void placeSearchNote (juce::Label& note, UserInterface::ViewMode mode)
{
    if (mode == UserInterface::Settings)
        placeFitted (note, PanelLayout::searchNoteInSettings, PanelLayout::searchNoteInSettingsRoom);
    else
        placeFitted (note, PanelLayout::searchNoteInMain, PanelLayout::searchNoteInMainRoom);
}
} // namespace

UserInterface::UserInterface (DeviceLibrary& device, Clock& clock, Prompts& prompts, JobRunner& jobs,
                              SettingsStore& settings, const SharedDeviceLibrary::LoadError& libraryErrorInAnyLanguage)
    : libraryErrorIn (libraryErrorInAnyLanguage)
    , libraryError (libraryErrorIn != nullptr ? libraryErrorIn (asEnglish) : juce::String())
    , consoleFeed ([this] (const juce::String& text) { showOnConsolePane (text); })
    , oneCallAtATime (device)
    , session (ToolSeams{oneCallAtATime, clock, *this, prompts, jobs, settings})
    , discovery (session, *this)
    , devicesModel (session)
{
    // Before any text is shown: the views say theirs again in updateTexts below.
    const auto language = speakChosenLanguage (settings);

    // What the sequences show goes through the window's language; the console stays English.
    session.textLookup = inWindowLanguage;

    setUpButton (okayButton, "okayButton");

    const auto logoImage = juce::ImageCache::getFromMemory (PictureData::logo_png, PictureData::logo_pngSize);
    logoButton.setComponentID ("logoButton");
    logoButton.setImages (false, true, true, logoImage, 1.0f, juce::Colours::transparentBlack, logoImage, 0.75f,
                          juce::Colours::transparentBlack, logoImage, 0.5f, juce::Colours::transparentBlack);
    // The logo only repeats the menu's About: Tab passes it by.
    logoButton.setWantsKeyboardFocus (false);

    setUpLabel (searchNoteLabel, false, juce::Justification::centredLeft);

    // In this order, the order their controls are drawn in: none of them overlap.
    for (auto* child : std::initializer_list<juce::Component*>{&mainView, &aboutView, &settingsView, &okayButton,
                                                               &logoButton, &devicesView, &searchNoteLabel})
        addAndMakeVisible (child);

    for (auto* button : std::initializer_list<juce::Button*>{&mainView.updateButton(), &mainView.reportButton(),
                                                             &okayButton, &logoButton})
        button->addListener (this);

    settingsView.portChooser().addListener (this);
    settingsView.languageChooser().addListener (this);
    settingsView.showLanguages (languagesSpoken (addedTranslationsFolder()),
                                settings.getSetting (languageSettingKey) == language.code ? language.code
                                                                                          : juce::String());

    // Ctrl+L and the return to Main need the keys even before anything was clicked; Tab passes
    // the panel by, as it shows no ring.
    setWantsKeyboardFocus (true);
    RingFocusTraverser::passBy (*this);
    juce::Desktop::getInstance().addFocusChangeListener (this);
    setSize (PanelLayout::panel.getWidth(), PanelLayout::panel.getHeight());

    if (libraryError.isEmpty())
    {
        // A controller update finds the chain again through the session.
        session.detectDevices = [this] { detectDevices(); };
        session.showPause = [this] (int milliseconds, const juce::String& waitingFor)
        { showPause (milliseconds, waitingFor); };
        session.handle = libraryHandle.emplace (session.device()).get();
        revision = session.device().revision();
        discovery.detectDevices();

        // From now on the labels follow the chain while nobody works on it.
        chainWatch.emplace (oneCallAtATime, session.handle,
                            ChainWatch::Window{[this] { return isIdle(); },
                                               [this] { return selectedPortIndex() >= 0 ? selectedPortText() : ""; },
                                               [this] (const ChainLook& look) { showLook (look); }});
    }
    else
    {
        setDeviceButtonsEnabled (false);
    }

    setView (Main);

    mainView.resetConsole (juce::String (JUCE_APPLICATION_NAME_STRING) + " version " + JUCE_APPLICATION_VERSION_STRING +
                           "\nZelvoInterface revision " + juce::String (revision) + "\n");

    updateTexts();

    if (session.device().isSimulated())
        printToConsole (SimulatedChainNotice::consoleLine);

    // After the console was reset, so the reasons stay in the pane as well as in the log.
    if (language.complaint.isNotEmpty())
        printToConsole (language.complaint);

    if (libraryError.isNotEmpty())
        printToConsole (libraryError);
}

UserInterface::~UserInterface()
{
    printToConsole ("~UserInterface");
    juce::Desktop::getInstance().removeFocusChangeListener (this);

    // No look at the chain outlives the panel it shows on.
    chainWatch.reset();

    // The views go with the panel; any later line reaches the log only. The library handle is
    // given back when its owner goes, after them.
    closing = true;

    // The language was the window's: whatever runs after it speaks English again.
    juce::LocalisedStrings::setCurrentMappings (nullptr);
}

void UserInterface::updateTexts()
{
    for (auto* view : std::initializer_list<PanelView*>{&mainView, &aboutView, &settingsView, &devicesView})
        view->updateTexts();

    okayButton.setButtonText (TRANS ("OK"));
    showAboutTexts();
    showDeviceCount (shownCount);
    setOutcomeNote (outcomeNote);
    setSearchNote (searchNote);
    setDevicesNote (devicesNote);
    menuItemsChanged();
    repaint();
}

void UserInterface::showAboutTexts()
{
    const auto version =
        fillTemplate (TRANS ("Version {version} ZelvoInterface rev {revision}"),
                      {{"version", JUCE_APPLICATION_VERSION_STRING}, {"revision", juce::String (revision)}});
    aboutView.showTexts (session.device().isSimulated()
                             ? juce::String (aboutText) + "\n\n" + juce::translate (SimulatedChainNotice::aboutText)
                             : juce::String (aboutText),
                         version);
}

void UserInterface::languageChosen()
{
    const auto chosen = settingsView.chosenLanguage();
    session.seams.settings.setSetting (languageSettingKey, chosen);
    printToConsole ("Language chosen: " + (chosen.isEmpty() ? juce::String ("Automatic") : chosen));
    const auto spoken = speakChosenLanguage (session.seams.settings);

    if (spoken.complaint.isNotEmpty())
        printToConsole (spoken.complaint);

    updateTexts();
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
        menu.addItem (singleDeviceItem, TRANS (juce::CharPointer_UTF8 ("Update a single device\xe2\x80\xa6")),
                      libraryError.isEmpty() && session.numDevices > 0 && !sequenceRunning);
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
            takeKeysForView();
            setView (About);
            break;
        case settingsItem:
            printToConsole ("Opening settings");
            takeKeysForView();
            setView (Settings);
            break;
        case quitItem:
            printToConsole ("Quitting");
            quitTool();
            break;
        case devicesItem:
            printToConsole ("Opening devices");
            takeKeysForView();
            setView (Devices);
            readDevices();
            break;
        case singleDeviceItem:
            setView (Main);
            runUpdateSequence ([this] (UpdateResult& result) { return runSingleDeviceUpdate (session, result); });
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

void UserInterface::menuBarActivated (bool isActive)
{
    menuOpen = isActive;
}

void UserInterface::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colours::white);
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

    if (viewMode == Devices && devicesView.scrollWithKey (key))
        return true;

    if (key == juce::KeyPress::escapeKey && viewMode != Main)
    {
        setView (Main);
        return true;
    }

    // Some platforms report the letter key in lower case.
    const auto isLetterL = juce::CharacterFunctions::toUpperCase ((juce::juce_wchar) key.getKeyCode()) == 'L';

    if (isLetterL && key.getModifiers().isCtrlDown())
        mainView.showConsole (!mainView.isConsoleShown());
    else if (isNavigationKey (key))
        return false;

    setView (Main);
    return false;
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

void UserInterface::globalFocusChanged (juce::Component* focusedComponent)
{
    // Heard after every move of the keys, also from one control of the panel to another (the
    // framework tells the panel itself only when the keys enter or leave it).
    if (focusedComponent != nullptr && isParentOf (focusedComponent))
        lastFocused = focusedComponent;
}

void UserInterface::takeKeysForView()
{
    // At once, before a window (the Devices read's) opens: the framework gives the keys back to
    // whatever had them when that window closes, and on the menu bar the down key would open
    // the menu again instead of scrolling the view.
    auto* focused = juce::Component::getCurrentlyFocusedComponent();

    if (isShowing() && focused != this && !isParentOf (focused))
        grabKeyboardFocus();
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
    for (auto* view : std::initializer_list<juce::Component*>{&mainView, &aboutView, &settingsView, &devicesView})
        view->setBounds (PanelLayout::panel);

    okayButton.setBounds (PanelLayout::okayButton);
    logoButton.setBounds (PanelLayout::logoButton);
    placeSearchNote (searchNoteLabel, viewMode);
}

void UserInterface::buttonClicked (juce::Button* button)
{
    if (button == &mainView.updateButton())
        runUpdateClick();
    else if (button == &mainView.reportButton())
        runReportClick();
    else if (button == &okayButton)
        setView (Main);
    else if (button == &logoButton)
        setView (viewMode == About ? Main : About);
}

void UserInterface::runUpdateClick()
{
    // The keys really held at the click decide, whatever look a missed key release left.
    const bool manual = ctrlHeldAtClick();
    runUpdateSequence ([this, manual] (UpdateResult& result)
                       { return runUpdate (session, manual, mainView.chosenDeviceNumber(), result); });
}

void UserInterface::runUpdateSequence (const std::function<UpdateOutcome (UpdateResult&)>& sequence)
{
    // The buttons are disabled while the update runs, and the keys leave them for whatever the
    // framework finds next: they come back to the control that had them.
    const auto focusedBefore = lastFocused;
    const juce::ScopedValueSetter<bool> running (sequenceRunning, true);
    forgetLookInProgress();
    setOutcomeNote (nullptr);
    mainView.showUpdateRunning (true);

    // The rediscovery after a controller update must not enable the buttons mid-update.
    updateRunning = true;
    UpdateResult result;
    const auto outcome = sequence (result);

    // Once read, the Devices view never shows versions the update has replaced; read before
    // the buttons come back, so nothing can start while the chain is being read. An update
    // cancelled before its first upload has replaced nothing.
    if (outcome != UpdateOutcome::quietEnd && !devicesModel.rows().empty())
        readDevices();

    updateRunning = false;

    // What the update counted is what the chain is now, connected or not.
    discovery.showCount();
    setDeviceButtonsEnabled (session.numDevices > 0);
    mainView.showUpdateRunning (false);
    ctrlHeld = false;
    applyCtrlState (false);
    setOutcomeNote ([outcome, result, at = juce::Time::getCurrentTime()]
                    { return updateOutcomeNote (outcome, result, at); });
    repaint();

    if (focusedBefore != nullptr)
        lastFocused = focusedBefore;

    restoreKeyboardFocus();

    if (quitWhenDone)
        quitTool();
}

void UserInterface::runReportClick()
{
    const bool saveOnly = ctrlHeldAtClick();
    const juce::ScopedValueSetter<bool> running (sequenceRunning, true);
    forgetLookInProgress();
    setOutcomeNote (nullptr);
    const auto result = startReport (session, saveOnly);
    ctrlHeld = false;
    applyCtrlState (false);
    setOutcomeNote ([result, at = juce::Time::getCurrentTime()] { return reportOutcomeNote (result, at); });
    restoreKeyboardFocus();

    if (quitWhenDone)
        quitTool();
}

void UserInterface::closeWhenDone()
{
    quitWhenDone = true;
    setOutcomeNote ([report = !updateRunning] { return closingWhenDoneNote (report); });
}

void UserInterface::comboBoxChanged (juce::ComboBox* box)
{
    if (box == &settingsView.portChooser())
        runDeviceSearch (true);
    else if (box == &settingsView.languageChooser())
        languageChosen();
}

void UserInterface::printToConsole (const juce::String& line)
{
    consoleFeed.print (line);
}

void UserInterface::showOnConsolePane (const juce::String& text)
{
    // Gone with the closing window; the log has the lines.
    if (closing)
        return;

    mainView.appendToConsole (text);
}

void UserInterface::setOutcomeNote (std::function<juce::String()> note)
{
    outcomeNote = std::move (note);
    mainView.setOutcomeNote (outcomeNote != nullptr ? outcomeNote() : juce::String());
}

void UserInterface::setSearchNote (std::function<juce::String()> note)
{
    searchNote = std::move (note);
    searchNoteLabel.setText (searchNote != nullptr ? searchNote() : juce::String(), juce::dontSendNotification);
    showNotes();
}

void UserInterface::setDevicesNote (std::function<juce::String()> note)
{
    devicesNote = std::move (note);
    devicesView.refresh (devicesNote != nullptr ? devicesNote() : juce::String());
}

juce::String UserInterface::getOutcomeNote() const
{
    return mainView.getOutcomeNote();
}

juce::String UserInterface::getSearchNote() const
{
    return searchNoteLabel.getText();
}

void UserInterface::showNotes()
{
    // The search's note shows once there is something to say.
    searchNoteLabel.setVisible ((viewMode == Main || viewMode == Settings) && searchNoteLabel.getText().isNotEmpty());
    placeSearchNote (searchNoteLabel, viewMode);
}

void UserInterface::setView (ViewMode mode)
{
    viewMode = mode;

    mainView.setVisible (mode == Main);
    aboutView.setVisible (mode == About);
    settingsView.setVisible (mode == Settings);
    devicesView.setVisible (mode == Devices);
    okayButton.setVisible (mode != Main);
    mainView.hideDeviceChooser();
    showNotes();

    repaint();
}

void UserInterface::applyCtrlState (bool held)
{
    mainView.showCtrlLook (held);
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

    const auto& chooser = settingsView.portChooser();

    for (int i = 0; i < chooser.getNumItems(); ++i)
        ports.add (chooser.getItemText (i));

    const auto pickedBefore = chooser.getText();
    forgetLookInProgress();
    BufferedDiscoveryView found (ports, selectedPortIndex());
    DeviceSearchJob search (session, found,
                            pickedPort ? DeviceSearchJob::Search::pickedPort : DeviceSearchJob::Search::everyPort);
    session.seams.jobs.runJob (TRANS ("Searching for devices"), search);
    session.numDevices = search.numDevices(); // taken on this thread, as the paint reads it
    session.portName = search.portName();
    found.showOn (*this);

    if (pickedPort)
        setSearchNote ([opened = search.pickedPortOpened, count = session.numDevices, pickedBefore]
                       { return DeviceDiscovery::pickedPortText (opened, count, pickedBefore); });
    else
        setSearchNote (
            [count = session.numDevices, foundPort = found.selectedPortText(), pickedBefore, ports = found.portNames()]
            { return DeviceDiscovery::searchOutcomeText (count, foundPort, pickedBefore, ports); });

    repaint();
}

void UserInterface::readDevices()
{
    // A read runs behind a modal window whose loop still delivers queued calls: a second read
    // started from one of them would call the library from two threads at once.
    if (readingDevices)
        return;

    const juce::ScopedValueSetter<bool> reading (readingDevices, true);
    forgetLookInProgress();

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

    showDevicesNote();
}

void UserInterface::showDevicesNote()
{
    if (session.numDevices <= 0 || libraryError.isNotEmpty())
        setDevicesNote ([] { return TRANS ("No devices found. Connect the chain, then use Search for devices."); });
    else if (devicesModel.problem().isNotEmpty())
        setDevicesNote (
            [problem = devicesModel.problem()] {
                return fillTemplate (TRANS ("Read stopped: {why}"), {{"why", problem}});
            });
    else
        setDevicesNote (nullptr);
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
                                       libraryErrorIn (inWindowLanguage) + "\n" +
                                           TRANS ("No devices can be reached until the library is in place."));
}

void UserInterface::setPortNames (const juce::StringArray& names)
{
    auto& chooser = settingsView.portChooser();
    chooser.clear (juce::dontSendNotification);

    for (int index = 0; index < names.size(); ++index)
        chooser.addItem (names[index], index + 1);
}

void UserInterface::selectPort (int index)
{
    settingsView.portChooser().setSelectedId (index + 1, juce::dontSendNotification);
}

int UserInterface::selectedPortIndex() const
{
    return settingsView.portChooser().getSelectedId() - 1;
}

juce::String UserInterface::selectedPortText() const
{
    return settingsView.portChooser().getText();
}

void UserInterface::showDeviceCount (const ChainCount& count)
{
    shownCount = count;
    mainView.showDeviceCount (DeviceDiscovery::speakerText (count.numDevices), DeviceDiscovery::connectionText (count));
}

bool UserInterface::isIdle() const
{
    // Popup menus and boxes are modal; the menu bar may be active without one.
    return !sequenceRunning && !readingDevices && !quitWhenDone && !menuOpen &&
           juce::ModalComponentManager::getInstance()->getNumModalComponents() == 0;
}

void UserInterface::forgetLookInProgress()
{
    if (chainWatch)
        chainWatch->forgetLookInProgress();
}

void UserInterface::showLook (const ChainLook& look)
{
    session.portName = look.port;
    const auto count = chainCountOf (look, session.device().isSimulated());

    // Said once per change, not at every look.
    if (look.count == session.numDevices && count == shownCount)
        return;

    printToConsole (lookConsoleLine (look));
    session.numDevices = look.count;
    showDeviceCount (count);
    setDeviceButtonsEnabled (look.count > 0);
    repaint();
}

void UserInterface::setDeviceButtonsEnabled (bool enabled)
{
    // During an update the buttons stay disabled; the click handler restores them at its end.
    if (updateRunning)
        return;

    mainView.setDeviceButtonsEnabled (enabled);
}
} // namespace zelvo

#pragma once

#include "core/Console.h"
#include "device/ChainSession.h"
#include "device/LibraryHandle.h"
#include "device/OneCallAtATimeLibrary.h"
#include "device/SharedDeviceLibrary.h"
#include "ui/AboutView.h"
#include "ui/ChainWatch.h"
#include "ui/ConsoleFeed.h"
#include "ui/DeviceDiscovery.h"
#include "ui/DevicesModel.h"
#include "ui/DevicesView.h"
#include "ui/DiscoveryView.h"
#include "ui/FolderOpener.h"
#include "ui/MainView.h"
#include "ui/SettingsView.h"
#include "update/FinishUpdate.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <optional>

namespace zelvo
{
/** The one panel of the main window: the window's menu, the four views (Main, About, Settings,
    Devices; one shown at a time), the logo and the OK button they share, and the note about the
    last search. It owns the chain session (library handle, device count) and the discovery for
    its whole life, answers the keys and the views' buttons, and runs what they start. Every
    control has its member name as component ID; ui/PanelLayout.h says where each stands. */
class UserInterface final : public juce::MenuBarModel,
                            public juce::Component,
                            public juce::Button::Listener,
                            public juce::ComboBox::Listener,
                            public Console,
                            private DiscoveryView,
                            private juce::FocusChangeListener
{
public:
    enum ViewMode
    {
        Main = 0,
        About = 1,
        Settings = 2,
        Devices = 3
    };

    /** The menu's item ids. */
    enum MenuItem
    {
        aboutItem = 1,
        settingsItem = 2,
        quitItem = 3,
        devicesItem = 4,
        searchItem = 5,
        showLogItem = 6,
        singleDeviceItem = 7
    };

    /** Takes the library's handle and runs discovery (blocking while ports are probed). With a
        libraryError the library is never called: no devices, the reason in the console (in
        English) and in a box (in the window's language). */
    UserInterface (DeviceLibrary& device, Clock& clock, Prompts& prompts, JobRunner& jobs, SettingsStore& settings,
                   const SharedDeviceLibrary::LoadError& libraryError = {});
    ~UserInterface() override;

    juce::StringArray getMenuBarNames() override;
    juce::PopupMenu getMenuForIndex (int topLevelMenuIndex, const juce::String& menuName) override;
    void menuItemSelected (int menuItemID, int topLevelMenuIndex) override;
    void menuBarActivated (bool isActive) override;

    void paint (juce::Graphics&) override;
    bool keyPressed (const juce::KeyPress&) override;
    void modifierKeysChanged (const juce::ModifierKeys&) override;
    void resized() override;

    void buttonClicked (juce::Button*) override;
    void comboBoxChanged (juce::ComboBox*) override;

    /** Appends the line to the log, then to the console pane. Callable from any thread; a
        worker's line reaches the pane through the message loop, before any later line. */
    void printToConsole (const juce::String& line) override;

    /** Shows one view and repaints. */
    void setView (ViewMode mode);

    /** Shows or hides the Ctrl-held look (red buttons, device-number chooser in Main). */
    void applyCtrlState (bool held);

    /** The full port search (see DeviceDiscovery). */
    void detectDevices();

    /** Runs the port search again, as at start, behind the "Searching for devices" window,
        and ends with a line that says where the devices are. */
    void searchAgain();

    /** Reads the chain for the Devices view behind a progress window (nothing without devices). */
    void readDevices();

    /** Opens the log's folder in the system's file manager; where none opens, a box names the
        log's full path and copies it on request. Replaced by tests. */
    std::function<void (const juce::File&)> revealFile = [this] (const juce::File& file) { showInFileManager (file); };

    /** Ends the tool: the application's quit, and whatever the platform needs to see it at once.
        Set by the application. */
    std::function<void()> quitTool = [] { juce::JUCEApplicationBase::quit(); };

    /** Opens the window's menu, as F10 or Alt alone does. */
    void openMenu();

    /** Gives the keyboard focus back to the control that had it (the panel itself when none
        did), so that keys such as Ctrl+L keep working after a box, a progress window or the
        menu has closed. */
    void restoreKeyboardFocus();

    /** The close button was pressed while an update or report runs: says so in the main view
        and ends the tool once the sequence is over. */
    void closeWhenDone();

    /** The window lost the keyboard: a press of Alt that began in it opens no menu. */
    void keyboardLeftWindow() { altAlone = false; }

    /** The log file "Show log file" reveals. */
    static juce::File logFile();

    /** Tells the user in a message box that the device library is missing; nothing when it
        was loaded. Called once the window is on screen. */
    void showLibraryError();

    ChainSession& getSession() noexcept { return session; }
    const DevicesModel& getDevicesModel() const noexcept { return devicesModel; }
    ViewMode getViewMode() const noexcept { return viewMode; }
    bool isCtrlHeld() const noexcept { return ctrlHeld; }
    bool isConsoleShown() const noexcept { return mainView.isConsoleShown(); }

    /** True while an update or report sequence runs inside a button click. */
    bool isSequenceRunning() const noexcept { return sequenceRunning; }

    /** The line about the last update or report (empty before the first). */
    juce::String getOutcomeNote() const;

    /** The line about the last search for the devices (empty before the first). */
    juce::String getSearchNote() const;

private:
    /** Notes the control of the panel that has the keys, to give them back there later. */
    void globalFocusChanged (juce::Component* focusedComponent) override;

    void setPortNames (const juce::StringArray& names) override;
    void selectPort (int index) override;
    int selectedPortIndex() const override;
    juce::String selectedPortText() const override;
    void showDeviceCount (const ChainCount& count) override;
    void setDeviceButtonsEnabled (bool enabled) override;

    void showPause (int milliseconds, const juce::String& waitingFor);
    void showDevicesNote();
    void showOnConsolePane (const juce::String& text);
    /** A view chosen from the menu takes the keys from the menu bar. */
    void takeKeysForView();
    void runUpdateClick();
    void runUpdateSequence (const std::function<UpdateOutcome (UpdateResult&)>& sequence);
    void runReportClick();
    void runDeviceSearch (bool pickedPort);
    /** Notes are kept as the way to say them, so that a change of language says them again. */
    void setOutcomeNote (std::function<juce::String()> note);
    void setSearchNote (std::function<juce::String()> note);
    void setDevicesNote (std::function<juce::String()> note);
    void showAboutTexts();
    void languageChosen();
    void updateTexts();
    void showNotes();
    void showInFileManager (const juce::File& file);
    bool isIdle() const;
    void showLook (const ChainLook& look);
    void forgetLookInProgress();

    bool ctrlHeld = false;
    bool altAlone = false;
    bool quitWhenDone = false;
    ViewMode viewMode = Main;
    bool sequenceRunning = false;
    bool closing = false;
    bool menuOpen = false;
    const SharedDeviceLibrary::LoadError libraryErrorIn;
    const juce::String libraryError; // in English: empty when the library loaded
    ConsoleFeed consoleFeed;
    OneCallAtATimeLibrary oneCallAtATime; // every call the panel and its threads make
    ChainSession session;
    DeviceDiscovery discovery;
    std::optional<LibraryHandle> libraryHandle; // opened only with a library; lent to the session
    std::optional<ChainWatch> chainWatch;       // with a library; stops before the handle goes
    ChainCount shownCount;
    std::function<juce::String()> outcomeNote, searchNote, devicesNote;
    int revision = 0;
    bool updateRunning = false;
    bool readingDevices = false;
    DevicesModel devicesModel;

    MainView mainView{[this] { return session.numDevices; }};
    AboutView aboutView;
    SettingsView settingsView;
    DevicesView devicesView{devicesModel};
    FocusRingButton okayButton;
    juce::ImageButton logoButton{"new button"};
    juce::Label searchNoteLabel{"searchNoteLabel"};

    juce::Component::SafePointer<juce::Component> lastFocused;
    FolderOpener folderOpener;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (UserInterface)
};
} // namespace zelvo

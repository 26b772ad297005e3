#include "app/ZelvoUpdateToolApplication.h"

#include "app/DisplayCheck.h"
#include "device/SharedDeviceLibrary.h"
#include "host/PropertiesSettingsStore.h"
#include "host/StartupLines.h"
#include "host/ToolClock.h"
#include "ui/FocusRing.h"
#include "ui/NativeWindow.h"
#include "ui/UserInterface.h"
#include "ui/WindowPrompts.h"

#include <cstdio>

namespace zelvo
{
namespace
{
const juce::Colour lightGrey (0xffd3d3d3);
const juce::Colour darkGrey (0xff555555);

// On Linux the framework drops a window's paint buffer after 3 s without a paint. The next
// paint makes a new one and, with it, places the native window anew: that writes the size
// hints without the fixed size, and the window manager answers the placing with a notice that
// closes an open menu (one opened with F10 after a pause, before the menu bar's first repaint).
constexpr int keepPaintBufferMs = 2000;
constexpr juce::uint32 paintBufferLapseMs = 2500;
} // namespace

ZelvoUpdateToolApplication::ZelvoUpdateToolApplication()
{
    logger = std::make_unique<AppLogger> (AppLogger::defaultLogFile());
    juce::Logger::setCurrentLogger (logger.get());

    for (const auto& line : startupLines())
        writeToLog (line);
}

ZelvoUpdateToolApplication::~ZelvoUpdateToolApplication()
{
    juce::Logger::setCurrentLogger (nullptr);
    mainWindow.reset();
    logger.reset();
}

const juce::String ZelvoUpdateToolApplication::getApplicationName()
{
    return JUCE_APPLICATION_NAME_STRING;
}

const juce::String ZelvoUpdateToolApplication::getApplicationVersion()
{
    return JUCE_APPLICATION_VERSION_STRING;
}

bool ZelvoUpdateToolApplication::moreThanOneInstanceAllowed()
{
    return true;
}

void ZelvoUpdateToolApplication::initialise (const juce::String&)
{
    // Checked before the device library is loaded, so nothing reaches the chain.
    if (!windowCanBeShown())
    {
        std::fprintf (stderr, "%s\n", noDisplayLine);
        writeToLog (noDisplayLine);
        setApplicationReturnValue (2);
        quit();
        return;
    }

    auto loaded = SharedDeviceLibrary::load (SharedDeviceLibrary::fileNextToExecutable());

    if (loaded.library == nullptr)
        loaded.library = std::make_unique<UnavailableDeviceLibrary>();

    deviceLibrary = std::move (loaded.library);
    auto chosenClock = chooseToolClock (*deviceLibrary);
    clock = std::move (chosenClock.clock);
    juce::LookAndFeel::setDefaultLookAndFeel (&boxLook);
    prompts = std::make_unique<WindowPrompts> (&dialogOwner);
    auto fileSettings = std::make_unique<PropertiesSettingsStore>();
    auto& settingsFileStore = *fileSettings;
    settings = std::move (fileSettings);

    // Checked before the panel reads the remembered port, so the panel starts on a sound file
    // and its console can still say what was kept aside.
    const auto settingsLine = keepUnreadableSettingsAside();

    queuedXEvents = std::make_unique<QueuedXEventPump>();

    auto panel =
        std::make_unique<UserInterface> (*deviceLibrary, *clock, *prompts, jobRunner, *settings, loaded.errorIn);
    auto* panelOnScreen = panel.get();

    // The panel quits at the end of a sequence, deep inside the message loop: the loop is
    // woken so that it ends at once.
    panel->quitTool = [this]
    {
        quit();
        quitWakeUp.wake();
    };
    mainWindow = std::make_unique<MainWindow> (getApplicationName(), std::move (panel));
    dialogOwner.setWindow (mainWindow.get());
    settingsFileStore.notice =
        [safePanel = juce::Component::SafePointer<UserInterface> (panelOnScreen)] (const juce::String& line)
    {
        if (safePanel != nullptr)
            safePanel->printToConsole (line);
        else
            writeToLog (line);
    };

    if (logger->getOpeningFailure().isNotEmpty())
        panelOnScreen->printToConsole (logger->getOpeningFailure());

    if (settingsLine.isNotEmpty())
        panelOnScreen->printToConsole (settingsLine);

    // The window still starts, on the system clock; the line says why the waits stay real.
    if (chosenClock.refusal.isNotEmpty())
        panelOnScreen->printToConsole (chosenClock.refusal);

    // Once the message loop runs and the window is up, not from inside start-up.
    juce::MessageManager::callAsync (
        [safePanel = juce::Component::SafePointer<UserInterface> (panelOnScreen)]
        {
            if (safePanel != nullptr)
                safePanel->showLibraryError();
        });
}

void ZelvoUpdateToolApplication::shutdown()
{
    mainWindow.reset();
    queuedXEvents.reset();
    juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
}

void ZelvoUpdateToolApplication::anotherInstanceStarted (const juce::String&) {}

void ZelvoUpdateToolApplication::systemRequestedQuit()
{
    // The close button on an idle window: after boxes opened from the keyboard, whose loops ran
    // inside a dispatched message, the loop can sleep on past this quit as well.
    quit();
    quitWakeUp.wake();
}

//==============================================================================
ZelvoUpdateToolApplication::MainWindow::MainWindow (const juce::String& title, std::unique_ptr<UserInterface> panel)
    : juce::DocumentWindow (title, lightGrey, juce::DocumentWindow::minimiseButton | juce::DocumentWindow::closeButton,
                            false)
{
    lookAndFeel = std::make_unique<CustomLookAndFeel>();
    setLookAndFeel (lookAndFeel.get());
    setUsingNativeTitleBar (true);

    auto* model = panel.get();
    setContentOwned (panel.release(), true);
    setMenuBar (model);

    // The menu is a stop of Tab, and the keys go back where they were once it has closed.
    auto keyboardMenuBar = std::make_unique<KeyboardMenuBar> (model);
    keyboardMenuBar->onMenuClosed = [model] { model->restoreKeyboardFocus(); };
    setMenuBarComponent (keyboardMenuBar.release());

    const auto defaultMenuBarHeight = getLookAndFeel().getDefaultMenuBarHeight();
    centreWithSize (getWidth(), getHeight() + defaultMenuBarHeight);
    setResizable (false, false);

    // The native window is made at its final size: one made at a default size and resized
    // before it is mapped can keep that default under a window manager, whose first report
    // of the window's geometry overrides the resize.
    addToDesktop();
    setVisible (true);

    // A fixed window: no window manager offers to resize or maximise it.
    if (auto* peer = getPeer())
        NativeWindow::setFixedSize (*peer);

    startTimer (keepPaintBufferMs);

    // Ctrl+L and the other keys reach the panel without a click first.
    model->grabKeyboardFocus();
}

ZelvoUpdateToolApplication::MainWindow::~MainWindow()
{
    stopTimer();
    setMenuBar (nullptr);
    setLookAndFeel (nullptr);
    lookAndFeel.reset();
}

UserInterface* ZelvoUpdateToolApplication::MainWindow::panel() const
{
    return dynamic_cast<UserInterface*> (getContentComponent());
}

void ZelvoUpdateToolApplication::MainWindow::closeButtonPressed()
{
    // On Linux the close request arrives even under the sequence's boxes and progress windows.
    // Quitting there would stop the message loop under a running upload: the tool ends once
    // the sequence is over, and says so.
    if (auto* content = panel(); content != nullptr && content->isSequenceRunning())
    {
        writeToLog ("Close request kept until the update or report has ended");
        content->closeWhenDone();
        return;
    }

    juce::JUCEApplication::getInstance()->systemRequestedQuit();
}

void ZelvoUpdateToolApplication::MainWindow::focusGained (FocusChangeType)
{
    // The framework gives the focus to the window itself when a box or the menu that had it
    // has gone; keys sent there would never reach the panel.
    if (auto* content = panel())
        content->restoreKeyboardFocus();
}

bool ZelvoUpdateToolApplication::MainWindow::keyPressed (const juce::KeyPress& key)
{
    auto* content = panel();

    if (content == nullptr)
        return false;

    // A key from the panel or one of its controls has been to the panel already.
    auto* focused = getCurrentlyFocusedComponent();

    if (focused == content || content->isParentOf (focused))
        return false;

    return content->keyPressed (key);
}

void ZelvoUpdateToolApplication::MainWindow::modifierKeysChanged (const juce::ModifierKeys& modifiers)
{
    // Ctrl and Alt count wherever they are pressed: over the menu bar as well.
    if (auto* content = panel())
        content->modifierKeysChanged (modifiers);
}

void ZelvoUpdateToolApplication::MainWindow::paintOverChildren (juce::Graphics& g)
{
    juce::DocumentWindow::paintOverChildren (g);

    // The first paint, or one after a pause (a minimised window does not paint): the window
    // was just placed anew, and the hints are put back after it.
    const auto now = juce::Time::getMillisecondCounter();

    if (lastPaintMs == 0 || now - lastPaintMs > paintBufferLapseMs)
        if (auto* peer = getPeer())
            NativeWindow::setFixedSize (*peer);

    lastPaintMs = now;
}

void ZelvoUpdateToolApplication::MainWindow::timerCallback()
{
    // One pixel of the menu bar's edge, often enough that the paint buffer never lapses.
    repaint (0, 0, 1, 1);
}

std::unique_ptr<juce::ComponentTraverser> ZelvoUpdateToolApplication::MainWindow::createKeyboardFocusTraverser()
{
    return std::make_unique<RingFocusTraverser>();
}

void ZelvoUpdateToolApplication::MainWindow::activeWindowStatusChanged()
{
    juce::DocumentWindow::activeWindowStatusChanged();

    if (auto* content = panel(); content != nullptr && !isActiveWindow())
        content->keyboardLeftWindow();
}

//==============================================================================
ZelvoUpdateToolApplication::CustomLookAndFeel::CustomLookAndFeel()
{
    setColour (juce::Label::textColourId, juce::Colours::black);
}

void ZelvoUpdateToolApplication::CustomLookAndFeel::drawPopupMenuBackground (juce::Graphics& g, int, int)
{
    g.fillAll (lightGrey);
}

void ZelvoUpdateToolApplication::CustomLookAndFeel::drawMenuBarBackground (juce::Graphics& g, int, int, bool,
                                                                           juce::MenuBarComponent&)
{
    g.fillAll (lightGrey);
}

void ZelvoUpdateToolApplication::CustomLookAndFeel::drawPopupMenuItem (
    juce::Graphics& g, const juce::Rectangle<int>& area, bool, bool, bool isHighlighted, bool, bool,
    const juce::String& text, const juce::String& shortcutKeyText, const juce::Drawable*, const juce::Colour*)
{
    g.setColour (isHighlighted ? darkGrey : lightGrey);
    g.fillRect (area);

    const auto textArea = area.reduced (10, 0);
    auto font = getPopupMenuFont();
    g.setColour (isHighlighted ? juce::Colours::white : juce::Colours::black);
    g.setFont (font);
    g.drawFittedText (text, textArea, juce::Justification::centredLeft, 1);

    if (shortcutKeyText.isNotEmpty())
    {
        g.setFont (font.withHeight (juce::jlimit (0.1f, 10000.0f, font.getHeight() * 0.75f)));
        g.drawText (shortcutKeyText, textArea, juce::Justification::centredRight, true);
    }
}

void ZelvoUpdateToolApplication::CustomLookAndFeel::drawMenuBarItem (juce::Graphics& g, int width, int height,
                                                                     int itemIndex, const juce::String& itemText,
                                                                     bool isMouseOverItem, bool isMenuOpen, bool,
                                                                     juce::MenuBarComponent& menuBar)
{
    // The bar's own idea of the mouse lags when the mouse left it while a box blocked it.
    if ((isMouseOverItem && menuBar.isMouseOver (true)) || isMenuOpen)
    {
        g.fillAll (darkGrey);
        g.setColour (juce::Colours::white);
    }
    else
    {
        g.setColour (juce::Colours::black);
    }

    g.setFont (getMenuBarFont (menuBar, itemIndex, itemText));
    g.drawText (itemText, 0, 0, width, height, juce::Justification::centred, false);
}
} // namespace zelvo

#include "app/ZelvoUpdateToolApplication.h"

#include "app/DisplayCheck.h"
#include "app/shared/PropertiesSettingsStore.h"
#include "app/shared/StartupLines.h"
#include "app/shared/ToolClock.h"
#include "device/SharedDeviceLibrary.h"
#include "ui/UserInterface.h"
#include "ui/WindowPrompts.h"

#include <cstdio>

namespace zelvo
{
namespace
{
const juce::Colour lightGrey (0xffd3d3d3);
const juce::Colour darkGrey (0xff555555);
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
    prompts = std::make_unique<WindowPrompts>();
    auto fileSettings = std::make_unique<PropertiesSettingsStore>();
    auto& settingsFileStore = *fileSettings;
    settings = std::move (fileSettings);

    // Checked before the panel reads the remembered port, so the panel starts on a sound file
    // and its console can still say what was kept aside.
    const auto settingsLine = keepUnreadableSettingsAside();

    queuedXEvents = std::make_unique<QueuedXEventPump>();

    auto panel = std::make_unique<UserInterface> (*deviceLibrary, *clock, *prompts, jobRunner, *settings, loaded.error);
    auto* panelOnScreen = panel.get();
    mainWindow = std::make_unique<MainWindow> (getApplicationName(), std::move (panel));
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
    quit();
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

    const auto defaultMenuBarHeight = getLookAndFeel().getDefaultMenuBarHeight();
    centreWithSize (getWidth(), getHeight() + defaultMenuBarHeight);
    setResizable (false, false);

    // The native window is made at its final size: one made at a default size and resized
    // before it is mapped can keep that default under a window manager, whose first report
    // of the window's geometry overrides the resize.
    addToDesktop();
    setVisible (true);

    // Ctrl+L and the other keys reach the panel without a click first.
    model->grabKeyboardFocus();
}

ZelvoUpdateToolApplication::MainWindow::~MainWindow()
{
    setMenuBar (nullptr);
    setLookAndFeel (nullptr);
    lookAndFeel.reset();
}

void ZelvoUpdateToolApplication::MainWindow::closeButtonPressed()
{
    // On Linux the close request arrives even under the sequence's boxes and progress windows.
    // Quitting there would stop the message loop under a running upload; as on Windows, the
    // request is ignored until the sequence has ended.
    if (const auto* panel = dynamic_cast<UserInterface*> (getContentComponent()))
    {
        if (panel->isSequenceRunning())
        {
            writeToLog ("Close request ignored while an update or report runs");
            return;
        }
    }

    juce::JUCEApplication::getInstance()->systemRequestedQuit();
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
                                                                     bool isMouseOverItem, bool, bool,
                                                                     juce::MenuBarComponent& menuBar)
{
    if (isMouseOverItem)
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

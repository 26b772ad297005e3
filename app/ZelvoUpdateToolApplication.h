#pragma once

#include "app/QueuedXEventPump.h"
#include "app/QuitWakeUp.h"
#include "core/Clock.h"
#include "core/Prompts.h"
#include "core/SettingsStore.h"
#include "device/DeviceLibrary.h"
#include "host/AppLogger.h"
#include "ui/AlertBoxLook.h"
#include "ui/DialogOwner.h"
#include "ui/ProgressWindowJobRunner.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace zelvo
{
class UserInterface;

/** The tool's process: opens the log and writes the start-up lines, loads the device library,
    and owns the one main window until quit. */
class ZelvoUpdateToolApplication final : public juce::JUCEApplication
{
public:
    ZelvoUpdateToolApplication();
    ~ZelvoUpdateToolApplication() override;

    const juce::String getApplicationName() override;
    const juce::String getApplicationVersion() override;
    bool moreThanOneInstanceAllowed() override;
    void initialise (const juce::String& commandLine) override;
    void shutdown() override;
    void anotherInstanceStarted (const juce::String& commandLine) override;
    void systemRequestedQuit() override;

    /** The menu colours of the main window; its alert boxes as all the tool's boxes. */
    class CustomLookAndFeel final : public AlertBoxLook
    {
    public:
        CustomLookAndFeel();

        void drawPopupMenuBackground (juce::Graphics&, int width, int height) override;
        void drawMenuBarBackground (juce::Graphics&, int width, int height, bool isMouseOverBar,
                                    juce::MenuBarComponent&) override;
        void drawPopupMenuItem (juce::Graphics&, const juce::Rectangle<int>& area, bool isSeparator, bool isActive,
                                bool isHighlighted, bool isTicked, bool hasSubMenu, const juce::String& text,
                                const juce::String& shortcutKeyText, const juce::Drawable* icon,
                                const juce::Colour* textColour) override;
        void drawMenuBarItem (juce::Graphics&, int width, int height, int itemIndex, const juce::String& itemText,
                              bool isMouseOverItem, bool isMenuOpen, bool isMouseOverBar,
                              juce::MenuBarComponent&) override;
    };

    /** The fixed window around the main panel, with the panel's menu above it. */
    class MainWindow final : public juce::DocumentWindow, private juce::Timer
    {
    public:
        /** The panel becomes the window's owned content and menu-bar model. */
        MainWindow (const juce::String& title, std::unique_ptr<UserInterface> panel);
        ~MainWindow() override;

        void closeButtonPressed() override;

        /** The window itself never keeps the keys: they go to the panel's controls. */
        void focusGained (FocusChangeType cause) override;
        bool keyPressed (const juce::KeyPress& key) override;
        void modifierKeysChanged (const juce::ModifierKeys& modifiers) override;
        void activeWindowStatusChanged() override;

        /** Tab over the menu and the panel's controls, passing the panel itself by. */
        std::unique_ptr<juce::ComponentTraverser> createKeyboardFocusTraverser() override;

        /** Gives the window the size hints of a fixed window whenever the framework has
            placed it anew. */
        void paintOverChildren (juce::Graphics& g) override;

    private:
        UserInterface* panel() const;
        void timerCallback() override;

        std::unique_ptr<CustomLookAndFeel> lookAndFeel;
        juce::uint32 lastPaintMs = 0;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MainWindow)
    };

private:
    // The boxes without an owner (confirmations, messages, the report form) take the default look.
    AlertBoxLook boxLook;
    std::unique_ptr<AppLogger> logger;
    std::unique_ptr<DeviceLibrary> deviceLibrary;
    std::unique_ptr<Clock> clock;
    // Every box, progress window and dialog belongs to the main window once it is up.
    DialogOwner dialogOwner;
    std::unique_ptr<Prompts> prompts;
    ProgressWindowJobRunner jobRunner{&dialogOwner};
    std::unique_ptr<SettingsStore> settings;
    std::unique_ptr<MainWindow> mainWindow;
    std::unique_ptr<QueuedXEventPump> queuedXEvents;
    QuitWakeUp quitWakeUp;
};
} // namespace zelvo

#pragma once

#include "ui/FocusRing.h"
#include "ui/PanelControls.h"

#include <functional>

namespace zelvo
{
/** The main view: the chain drawn from the computer to the speakers (faded where no device
    answers), the connection and speaker labels, the Update and report buttons, and at the
    bottom the console pane (Ctrl+L), the device-number chooser (Ctrl held) and the note about
    the last update or report. The panel listens to its buttons. */
class MainView final : public PanelView
{
public:
    /** countDevices is asked at every paint for the devices on the chain. */
    explicit MainView (std::function<int()> countDevices);

    juce::Button& updateButton() noexcept { return update; }
    juce::Button& reportButton() noexcept { return report; }

    void showDeviceCount (const juce::String& speakerText, const juce::String& connectionText);
    void setDeviceButtonsEnabled (bool enabled);

    /** Disables both buttons and says on Update that it runs; false puts the button's own text back. */
    void showUpdateRunning (bool running);

    /** The Ctrl-held look: red buttons and the device-number chooser. */
    void showCtrlLook (bool held);

    /** Hides the device-number chooser until Ctrl is pressed again; the buttons keep their colour. */
    void hideDeviceChooser();

    /** The device number the chooser shows. */
    int chosenDeviceNumber() const;

    void showConsole (bool shown);
    bool isConsoleShown() const noexcept { return consoleShown; }

    /** Replaces the console pane's text. */
    void resetConsole (const juce::String& text);

    /** Appends text (whole lines) to the console pane. */
    void appendToConsole (const juce::String& text);

    void setOutcomeNote (const juce::String& note);
    juce::String getOutcomeNote() const;

    void updateTexts() override;
    void paint (juce::Graphics&) override;
    void resized() override;

private:
    void showControls() override;
    void setButtonColours (juce::Colour colour);

    const std::function<int()> countDevices;
    bool consoleShown = false;
    bool chooserShown = false;
    bool updateRunning = false;

    FocusRingButton update, report;
    juce::TextEditor console{"consoleEditor"};
    juce::Label detectedSpeakerLabel{"detectedSpeakerLabel"};
    juce::Label connectedLabel{"connectedLabel"};
    std::unique_ptr<juce::Slider> speakerNumberSlider;
    juce::Label deviceNumberLabel{"deviceNumberLabel"};
    juce::Label outcomeNoteLabel{"outcomeNoteLabel"};

    juce::Image computerPicture, controllerPicture, speakersPicture, colourBar;
    juce::Path firstArrow, secondArrow;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MainView)
};
} // namespace zelvo

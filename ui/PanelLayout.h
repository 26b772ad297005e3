#pragma once

#include <juce_graphics/juce_graphics.h>

/** Where everything of the main window's panel stands, in the panel's own coordinates (its top
    left corner is just below the menu bar). The views draw and place their controls from here,
    and the window tests click here, so a control that moves moves for both. Each name is the
    component ID of the control it places. */
namespace zelvo::PanelLayout
{
/** The whole panel; every view fills it, so a view's coordinates are the panel's. */
inline const juce::Rectangle<int> panel{0, 0, 600, 400};

/** The window's inside: the panel under the menu bar, whose height is the look and feel's. */
inline juce::Rectangle<int> windowSize (int menuBarHeight)
{
    return {panel.getWidth(), panel.getHeight() + menuBarHeight};
}

// A control with a text stands at its bounds below. Where a language's text needs more room
// than English, it grows into the room named after it (see ui/FittedBounds.h), never beyond.

/** A point of the panel as the window has it, below the menu bar. */
inline juce::Point<int> inWindow (juce::Point<int> onPanel, int menuBarHeight)
{
    return onPanel.translated (0, menuBarHeight);
}

// Shown in every view.
inline const juce::Rectangle<int> logoButton{265, 27, 70, 70};

// About, Settings and Devices: back to Main.
inline const juce::Rectangle<int> okayButton{416, 342, 150, 24};

// The note about the last search: by the computer in Main, under the port chooser in Settings.
inline const juce::Rectangle<int> searchNoteInMain{16, 76, 240, 22};
inline const juce::Rectangle<int> searchNoteInMainRoom{16, 52, 244, 48};
inline const juce::Rectangle<int> searchNoteInSettings{224, 186, 340, 24};
inline const juce::Rectangle<int> searchNoteInSettingsRoom{224, 184, 360, 32};

// Main: the chain drawn from the computer to the speakers, over a grey band that fades to white.
inline const juce::Rectangle<float> colourBar{0.0f, 0.0f, 600.0f, 16.0f};
inline const juce::Rectangle<int> greyBand{0, 130, 600, 270};
constexpr float greyBandFadeTop = 136.0f, greyBandFadeBottom = 360.0f;
inline const juce::Rectangle<float> computerPicture{25.0f, 103.0f, 150.0f, 100.0f};
inline const juce::Rectangle<float> controllerPicture{225.0f, 108.0f, 150.0f, 100.0f};
inline const juce::Rectangle<float> speakersPicture{405.0f, 73.0f, 190.0f, 140.0f};
inline const juce::Rectangle<float> firstArrow{186.0f, 154.0f, 48.0f, 16.0f};
inline const juce::Rectangle<float> secondArrow{360.0f, 154.0f, 48.0f, 16.0f};

// Right-aligned under Update; it reaches to the left edge for "Not connected: {why}".
inline const juce::Rectangle<int> connectedLabel{16, 224, 246, 24};
inline const juce::Rectangle<int> connectedLabelRoom{16, 214, 248, 48};
inline const juce::Rectangle<int> detectedSpeakerLabel{336, 224, 184, 24};
inline const juce::Rectangle<int> detectedSpeakerLabelRoom{336, 214, 248, 48};
inline const juce::Rectangle<int> updateButton{80, 266, 184, 80};
inline const juce::Rectangle<int> updateButtonRoom{16, 266, 280, 80};
inline const juce::Rectangle<int> sendReportButton{336, 266, 184, 80};
inline const juce::Rectangle<int> sendReportButtonRoom{304, 266, 280, 80};

/** Empty panel between the labels and the buttons: a click there reaches the panel itself. */
inline const juce::Point<int> mainBackground{300, 256};

// Main, at the bottom: the console (Ctrl+L), the device-number chooser over it (Ctrl held) and
// the note about the last update or report where neither stands.
inline const juce::Rectangle<int> consoleEditor{0, 360, 600, 40};
inline const juce::Rectangle<int> speakerNumberSlider{80, 352, 119, 24};
inline const juce::Rectangle<int> deviceNumberLabel{208, 352, 112, 24};
inline const juce::Rectangle<int> deviceNumberLabelRoom{208, 352, 240, 24};
inline const juce::Rectangle<int> outcomeNoteLabel{16, 350, 568, 22};

// About.
inline const juce::Rectangle<int> aboutLabel{56, 132, 350, 24};
inline const juce::Rectangle<int> aboutTextLabel{56, 164, 480, 104};
inline const juce::Rectangle<int> versionLabel{56, 276, 350, 24};
inline const juce::Rectangle<int> versionLabelRoom{56, 276, 528, 24};

// Settings.
inline const juce::Rectangle<int> settingsLabel{56, 132, 150, 24};
inline const juce::Rectangle<int> settingsLabelRoom{56, 132, 500, 24};
inline const juce::Rectangle<int> comPortLabel{56, 156, 150, 24};
inline const juce::Rectangle<int> comPortLabelRoom{56, 156, 164, 24};
inline const juce::Rectangle<int> comPortComboBox{224, 156, 150, 24};
inline const juce::Rectangle<int> languageLabel{56, 220, 150, 24};
inline const juce::Rectangle<int> languageLabelRoom{56, 220, 164, 24};
inline const juce::Rectangle<int> languageComboBox{224, 220, 200, 24};

// Devices.
inline const juce::Rectangle<int> devicesLabel{16, 104, 240, 24};
inline const juce::Rectangle<int> devicesLabelRoom{16, 104, 568, 24};
inline const juce::Rectangle<int> devicesTable{16, 130, 568, 206};
// Two lines: the note for a chain without devices is longer than one.
inline const juce::Rectangle<int> devicesNoteLabel{16, 338, 392, 44};
} // namespace zelvo::PanelLayout

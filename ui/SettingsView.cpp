#include "ui/SettingsView.h"

#include "ui/PanelLayout.h"

namespace zelvo
{
SettingsView::SettingsView()
{
    comPortComboBox.setComponentID ("comPortComboBox");
    comPortComboBox.setEditableText (false);
    comPortComboBox.setJustificationType (juce::Justification::centredLeft);
    comPortComboBox.setTextWhenNothingSelected ({});
    comPortComboBox.setTextWhenNoChoicesAvailable (TRANS ("(no choices)"));

    setUpLabel (settingsLabel, true, juce::Justification::centredLeft);
    setUpLabel (comPortLabel, false, juce::Justification::centredLeft);

    for (auto* control : std::initializer_list<juce::Component*>{&comPortComboBox, &settingsLabel, &comPortLabel})
        addChildComponent (control);
}

void SettingsView::resized()
{
    comPortComboBox.setBounds (PanelLayout::comPortComboBox);
    settingsLabel.setBounds (PanelLayout::settingsLabel);
    comPortLabel.setBounds (PanelLayout::comPortLabel);
}
} // namespace zelvo

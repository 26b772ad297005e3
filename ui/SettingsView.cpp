/*
 * Sets up the Settings view's port and language choosers and their labels, and keeps the language
 * chooser's item ids tied to the stored language list. showLanguages numbers the items (Automatic
 * at id 1, each language at its index plus 2), and chosenLanguage maps the selected id back
 * through the same offset. updateTexts translates the labels again and rebuilds the language list
 * so Automatic follows the window's language, keeping the current choice, then lays the controls
 * out again.
 */
#include "ui/SettingsView.h"

#include "ui/FittedBounds.h"
#include "ui/PanelLayout.h"

namespace zelvo
{
SettingsView::SettingsView()
{
    comPortComboBox.setComponentID ("comPortComboBox");
    comPortComboBox.setEditableText (false);
    comPortComboBox.setJustificationType (juce::Justification::centredLeft);
    comPortComboBox.setTextWhenNothingSelected ({});

    languageComboBox.setComponentID ("languageComboBox");
    languageComboBox.setEditableText (false);
    languageComboBox.setJustificationType (juce::Justification::centredLeft);

    setUpLabel (settingsLabel, true, juce::Justification::centredLeft);
    setUpLabel (comPortLabel, false, juce::Justification::centredLeft);
    setUpLabel (languageLabel, false, juce::Justification::centredLeft);

    for (auto* control : std::initializer_list<juce::Component*>{&comPortComboBox, &settingsLabel, &comPortLabel,
                                                                 &languageComboBox, &languageLabel})
        addChildComponent (control);

    // The language list is still empty here, so this sets the texts and layout without building
    // the language chooser.
    updateTexts();
}

void SettingsView::showLanguages (const std::vector<LanguageOption>& languagesToList, const juce::String& chosenCode)
{
    languages = languagesToList;
    languageComboBox.clear (juce::dontSendNotification);
    // Item 1 is Automatic; the languages follow with ids from 2.
    languageComboBox.addItem (TRANS ("Automatic"), 1);

    for (size_t i = 0; i < languages.size(); ++i)
        languageComboBox.addItem (languages[i].name, (int) i + 2);

    // With no matching code, an empty one included, the selection stays on Automatic; if a code
    // appears twice, the last match wins.
    auto chosenId = 1;

    for (size_t i = 0; i < languages.size(); ++i)
        if (languages[i].code == chosenCode)
            chosenId = (int) i + 2;

    languageComboBox.setSelectedId (chosenId, juce::dontSendNotification);
}

juce::String SettingsView::chosenLanguage() const
{
    // Example: id 1 (Automatic) gives -1 and id 0 (nothing selected) gives -2, both out of range,
    // so the result is empty; id 3 gives index 1.
    const auto index = languageComboBox.getSelectedId() - 2;
    return juce::isPositiveAndBelow (index, (int) languages.size()) ? languages[(size_t) index].code : juce::String();
}

void SettingsView::updateTexts()
{
    settingsLabel.setText (TRANS ("Settings"), juce::dontSendNotification);
    comPortLabel.setText (TRANS ("COM port"), juce::dontSendNotification);
    languageLabel.setText (TRANS ("Language"), juce::dontSendNotification);
    comPortComboBox.setTextWhenNoChoicesAvailable (TRANS ("(no choices)"));

    // Automatic is the one item in the window's language; the list is made again to show it.
    if (!languages.empty())
        showLanguages (languages, chosenLanguage());

    resized();
}

void SettingsView::resized()
{
    comPortComboBox.setBounds (PanelLayout::comPortComboBox);
    placeFitted (settingsLabel, PanelLayout::settingsLabel, PanelLayout::settingsLabelRoom);
    placeFitted (comPortLabel, PanelLayout::comPortLabel, PanelLayout::comPortLabelRoom);
    languageComboBox.setBounds (PanelLayout::languageComboBox);
    placeFitted (languageLabel, PanelLayout::languageLabel, PanelLayout::languageLabelRoom);
}
} // namespace zelvo

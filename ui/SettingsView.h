#pragma once

#include "ui/FocusRing.h"
#include "ui/PanelControls.h"
#include "ui/WindowLanguage.h"

namespace zelvo
{
/** The Settings view: the chooser of the serial port the chain hangs on and the chooser of the
    window's language. The panel listens to both and fills them. */
class SettingsView final : public PanelView
{
public:
    SettingsView();

    juce::ComboBox& portChooser() noexcept { return comPortComboBox; }
    const juce::ComboBox& portChooser() const noexcept { return comPortComboBox; }

    /** Lists Automatic and the languages (each named in its own language), the one with the
        code selected (Automatic for an empty code); sends no change notification. */
    void showLanguages (const std::vector<LanguageOption>& languages, const juce::String& chosenCode);

    /** The code of the language chosen in the chooser; empty for Automatic. */
    juce::String chosenLanguage() const;

    juce::ComboBox& languageChooser() noexcept { return languageComboBox; }

    void updateTexts() override;
    void resized() override;

private:
    FocusRingComboBox comPortComboBox{"comPortComboBox"};
    FocusRingComboBox languageComboBox{"languageComboBox"};
    juce::Label settingsLabel{"settingsLabel"};
    juce::Label comPortLabel{"comPortLabel"};
    juce::Label languageLabel{"languageLabel"};
    std::vector<LanguageOption> languages;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SettingsView)
};
} // namespace zelvo

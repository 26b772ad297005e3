#pragma once

#include "ui/FocusRing.h"
#include "ui/PanelControls.h"

namespace zelvo
{
/** The Settings view: the chooser of the serial port the chain hangs on. The panel listens to
    the chooser and fills it. */
class SettingsView final : public PanelView
{
public:
    SettingsView();

    juce::ComboBox& portChooser() noexcept { return comPortComboBox; }
    const juce::ComboBox& portChooser() const noexcept { return comPortComboBox; }

    void resized() override;

private:
    FocusRingComboBox comPortComboBox{"comPortComboBox"};
    juce::Label settingsLabel{"settingsLabel", TRANS ("Settings")};
    juce::Label comPortLabel{"comPortLabel", TRANS ("COM port")};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SettingsView)
};
} // namespace zelvo

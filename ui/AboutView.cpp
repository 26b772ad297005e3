#include "ui/AboutView.h"

#include "ui/PanelLayout.h"

namespace zelvo
{
AboutView::AboutView()
{
    setUpLabel (aboutLabel, true, juce::Justification::centredLeft);
    setUpLabel (aboutTextLabel, false, juce::Justification::topLeft);
    setUpLabel (versionLabel, true, juce::Justification::centredLeft);

    for (auto* label : {&aboutLabel, &aboutTextLabel, &versionLabel})
        addChildComponent (label);

    updateTexts();
}

void AboutView::updateTexts()
{
    aboutLabel.setText (TRANS ("About"), juce::dontSendNotification);
}

void AboutView::showTexts (const juce::String& aboutText, const juce::String& versionText)
{
    aboutTextLabel.setText (aboutText, juce::dontSendNotification);
    versionLabel.setText (versionText, juce::dontSendNotification);
}

void AboutView::resized()
{
    aboutLabel.setBounds (PanelLayout::aboutLabel);
    aboutTextLabel.setBounds (PanelLayout::aboutTextLabel);
    versionLabel.setBounds (PanelLayout::versionLabel);
}
} // namespace zelvo

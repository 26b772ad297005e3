/*
 * Lays out the About view's three labels. Only the heading is translated, in updateTexts; the body
 * and version texts come from outside through showTexts.
 */
#include "ui/AboutView.h"

#include "ui/FittedBounds.h"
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
    // Lays the labels out again, since the version label's fitted placement depends on its new
    // text.
    resized();
}

void AboutView::resized()
{
    aboutLabel.setBounds (PanelLayout::aboutLabel);
    aboutTextLabel.setBounds (PanelLayout::aboutTextLabel);
    // Unlike the two fixed labels above, the version label is placed with both a bound and a room.
    placeFitted (versionLabel, PanelLayout::versionLabel, PanelLayout::versionLabelRoom);
}
} // namespace zelvo

/*
 * Gives labels and buttons the panel's common look, and keeps each PanelView's children shown or
 * hidden with the view through visibilityChanged calling the overridable showControls.
 */
#include "ui/PanelControls.h"

namespace zelvo
{
void setUpLabel (juce::Label& label, bool bold, juce::Justification justification)
{
    // The ID is copied from the name, so a label must be named when it is constructed.
    label.setComponentID (label.getName());
    label.setFont (juce::Font (15.0f, bold ? juce::Font::bold : juce::Font::plain));
    label.setJustificationType (justification);
    label.setEditable (false, false, false);
    label.setColour (juce::Label::textColourId, juce::Colours::black);
    label.setColour (juce::Label::backgroundColourId, juce::Colours::transparentBlack);
}

void setUpButton (juce::TextButton& button, const juce::String& id)
{
    button.setComponentID (id);
    button.setColour (juce::TextButton::buttonColourId, buttonGrey);
    button.setColour (juce::TextButton::textColourOffId, juce::Colours::black);
    button.setColour (juce::TextButton::textColourOnId, juce::Colours::black);
}

PanelView::PanelView()
{
    // The view takes no clicks itself but lets its children take theirs.
    setInterceptsMouseClicks (false, true);
}

void PanelView::showControls()
{
    for (auto* control : getChildren())
        control->setVisible (isVisible());
}

void PanelView::visibilityChanged()
{
    showControls();
}
} // namespace zelvo

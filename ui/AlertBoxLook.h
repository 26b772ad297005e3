#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace zelvo
{
/** The framework's dark look, with the alert boxes' icon drawn whole inside the box.

    The framework draws a box's icon 130 pixels wide from a point above and left of the box's
    corner, so the box cuts off its top and left and the icon runs into the text. Here it sits
    in the 80-pixel column the box keeps free for it, beside the title, at the same colours. */
class AlertBoxLook : public juce::LookAndFeel_V4
{
public:
    /** The icon's square in a box of the given size. */
    static juce::Rectangle<int> iconArea (juce::Rectangle<int> box);

    void drawAlertBox (juce::Graphics&, juce::AlertWindow&, const juce::Rectangle<int>& textArea,
                       juce::TextLayout&) override;

    /** A box's button with the keyboard focus wears a ring, so that the user sees what Return
        and Space press. */
    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour,
                               bool isMouseOverButton, bool isButtonDown) override;
};
} // namespace zelvo

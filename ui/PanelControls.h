#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace zelvo
{
/** The grey of the panel's buttons (and of the console's scroll bar). */
inline const juce::Colour buttonGrey (0xffa4a4a4);

/** Gives a label the panel's look: black text, 15 points, nothing behind it, not editable.
    Its component ID is its name. */
void setUpLabel (juce::Label& label, bool bold, juce::Justification justification);

/** Gives a text button the panel's look: black text on grey. The component ID is the one given. */
void setUpButton (juce::TextButton& button, const juce::String& id);

/** A view of the panel: a layer as large as the panel, shown alone. Clicks between its controls
    go through to the panel, as they did before the view was there; its controls are hidden with
    it, so that each control's own flag says whether it is on screen. */
class PanelView : public juce::Component
{
public:
    PanelView();

    /** Sets the texts of the view's own controls in the window's language: when it is made and
        whenever the language changes. */
    virtual void updateTexts() = 0;

protected:
    /** Shows or hides the controls after the view was shown or hidden: all of them by default. */
    virtual void showControls();

private:
    void visibilityChanged() override;
};
} // namespace zelvo

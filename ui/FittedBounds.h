#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace zelvo
{
/** Where a control with a text stands: its own bounds when its text fits there (as every
    English text does), else as wide as its text needs within the room it may take, grown from
    the side its text is aligned to (both sides when centred); a text too long for the room's
    width takes the whole room, whose height may hold more lines. Languages whose words run
    longer get the room; nothing is squeezed. */
juce::Rectangle<int> fittedBounds (juce::Rectangle<int> own, juce::Rectangle<int> room, int widthNeeded,
                                   juce::Justification justification);

/** The width the label needs for its longest line, with its border. */
int widthNeeded (const juce::Label& label);

/** The width the button needs for its longest line, with the framework's indents. */
int widthNeeded (juce::TextButton& button);

/** Places the control at its fitted bounds. */
void placeFitted (juce::Label& label, juce::Rectangle<int> own, juce::Rectangle<int> room);
void placeFitted (juce::TextButton& button, juce::Rectangle<int> own, juce::Rectangle<int> room);
} // namespace zelvo

/*
 * Places controls whose text may outgrow their bounds. The widthNeeded functions measure the
 * text's longest line plus the control's border or indents. fittedBounds then widens the control's
 * own rectangle to that width inside a larger room, or gives it the whole room. The placeFitted
 * functions join the measuring and the placing for labels and buttons.
 */
#include "ui/FittedBounds.h"

namespace zelvo
{
namespace
{
float longestLine (const juce::String& text, const juce::Font& font)
{
    juce::StringArray lines;
    // Each explicit line break starts a line that is measured on its own; empty text gives no
    // lines and a width of 0.
    lines.addTokens (text, "\n", {});
    float longest = 0.0f;

    for (const auto& line : lines)
        longest = juce::jmax (longest, font.getStringWidthFloat (line));

    return longest;
}
} // namespace

juce::Rectangle<int> fittedBounds (juce::Rectangle<int> own, juce::Rectangle<int> room, int widthNeeded,
                                   juce::Justification justification)
{
    if (widthNeeded <= own.getWidth())
        return own;

    // Too wide even for the room: the control gets the whole room, including its height.
    if (widthNeeded > room.getWidth())
        return room;

    const auto width = widthNeeded;

    // Example: own x 100 w 80, room x 50 to 350, needed 120; right-aligned gives left max(50,
    // 180-120) = 60, so 60 to 180.
    if (justification.testFlags (juce::Justification::right))
        return own.withLeft (juce::jmax (room.getX(), own.getRight() - width));

    // Same numbers, left-aligned: x stays min(100, 350-120) = 100, so 100 to 220.
    if (justification.testFlags (juce::Justification::left))
        return own.withWidth (width).withX (juce::jmin (own.getX(), room.getRight() - width));

    // Centred: grown on both sides around its own centre, kept inside the room.
    const auto left = juce::jlimit (room.getX(), room.getRight() - width, own.getCentreX() - width / 2);
    // Same numbers, centred: 140-60 = 80, within 50..230, so 80 to 200.
    return own.withX (left).withWidth (width);
}

int widthNeeded (const juce::Label& label)
{
    return (int) std::ceil (longestLine (label.getText(), label.getFont())) + label.getBorderSize().getLeftAndRight();
}

int widthNeeded (juce::TextButton& button)
{
    // The indents of the framework's drawButtonText at the button's own height and width.
    const auto font = button.getLookAndFeel().getTextButtonFont (button, button.getHeight());
    const auto fontHeight = juce::roundToInt (font.getHeight() * 0.6f);
    const auto corner = juce::jmin (button.getHeight(), button.getWidth()) / 2;
    // Example: height 24, width 100, font height 16: fontHeight 10, corner 12, indent min(10, 8) =
    // 8, so 16 pixels are added.
    const auto indent = juce::jmin (fontHeight, 2 + corner / 2);
    return (int) std::ceil (longestLine (button.getButtonText(), font)) + 2 * indent;
}

void placeFitted (juce::Label& label, juce::Rectangle<int> own, juce::Rectangle<int> room)
{
    label.setBounds (fittedBounds (own, room, widthNeeded (label), label.getJustificationType()));
}

void placeFitted (juce::TextButton& button, juce::Rectangle<int> own, juce::Rectangle<int> room)
{
    button.setBounds (own); // the indents depend on the size
    button.setBounds (fittedBounds (own, room, widthNeeded (button), juce::Justification::centred));
}
} // namespace zelvo

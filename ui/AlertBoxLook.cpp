/*
 * Draws alert boxes with the icon inside a fixed left column and the text where the framework puts
 * it, and rings an alert box's focused button. iconPath builds the icon shape, cuts its sign out
 * and picks its colour. iconArea sizes the icon's square. drawAlertBox paints the outline, the
 * background, the icon and the text, in that order.
 */
#include "ui/AlertBoxLook.h"

#include "ui/FocusRing.h"

namespace zelvo
{
namespace
{
// The framework's layout keeps this column left of the text for the icon.
constexpr int iconColumnWidth = 80;
constexpr int iconSize = 56;
// The icon's top lines up with the title, which the framework draws from here.
constexpr int textTop = 30;
constexpr float cornerSize = 4.0f;

// Returns the shape and writes its fill colour into colour: a rounded triangle with '!' for
// warnings, a circle with 'i' for info, and a circle with '?' for any other type.
juce::Path iconPath (juce::MessageBoxIconType type, juce::Rectangle<float> area, juce::Colour& colour)
{
    juce::Path icon;
    char character = '?';

    if (type == juce::MessageBoxIconType::WarningIcon)
    {
        character = '!';
        icon.addTriangle (area.getCentreX(), area.getY(), area.getRight(), area.getBottom(), area.getX(),
                          area.getBottom());
        icon = icon.createPathWithRoundedCorners (5.0f);
        colour = juce::Colour (0x66ff2a00);
    }
    else
    {
        character = type == juce::MessageBoxIconType::InfoIcon ? 'i' : '?';
        icon.addEllipse (area);
        colour = juce::Colour (0xff00b0b9).withAlpha (0.4f);
    }

    // The sign is cut out of the shape, as the framework does.
    juce::GlyphArrangement sign;
    // The glyph is 90% of the area's height, so a 56-pixel icon gets a 50.4-pixel sign.
    sign.addFittedText ({area.getHeight() * 0.9f, juce::Font::bold}, juce::String::charToString (character),
                        area.getX(), area.getY(), area.getWidth(), area.getHeight(), juce::Justification::centred,
                        false);
    sign.createPath (icon);
    // Even-odd filling turns the glyph's outline, added over the shape, into a hole.
    icon.setUsingNonZeroWinding (false);
    return icon;
}
} // namespace

juce::Rectangle<int> AlertBoxLook::iconArea (juce::Rectangle<int> box)
{
    // Shrinks the icon for short boxes by keeping 24 pixels above and below, capped at 56 and
    // never below 0. A box 90 pixels high gives 90 - 48 = 42.
    const auto size = juce::jmax (0, juce::jmin (iconSize, box.getHeight() - 2 * (textTop - 6)));
    // Centres the icon in the column: a 56-pixel icon starts at x 12, y 24.
    return {(iconColumnWidth - size) / 2, textTop - 6, size, size};
}

void AlertBoxLook::drawAlertBox (juce::Graphics& g, juce::AlertWindow& alert, const juce::Rectangle<int>&,
                                 juce::TextLayout& textLayout)
{
    g.setColour (alert.findColour (juce::AlertWindow::outlineColourId));
    // The outline is stroked on the full bounds first; the background is then clipped and filled
    // one pixel further in.
    g.drawRoundedRectangle (alert.getLocalBounds().toFloat(), cornerSize, 2.0f);

    const auto bounds = alert.getLocalBounds().reduced (1);
    g.reduceClipRegion (bounds);
    g.setColour (alert.findColour (juce::AlertWindow::backgroundColourId));
    g.fillRoundedRectangle (bounds.toFloat(), cornerSize);

    auto textLeft = bounds.getX();

    // The text moves right by the column only when an icon is drawn.
    if (alert.getAlertType() != juce::MessageBoxIconType::NoIcon)
    {
        juce::Colour colour;
        const auto icon = iconPath (alert.getAlertType(), iconArea (alert.getLocalBounds()).toFloat(), colour);
        g.setColour (colour);
        g.fillPath (icon);
        textLeft += iconColumnWidth;
    }

    // The text where the framework puts it, so the box's size and buttons stay as they were.
    g.setColour (alert.findColour (juce::AlertWindow::textColourId));
    // Leaves room at the bottom for the buttons plus 20 pixels.
    const juce::Rectangle<int> text (textLeft, textTop, bounds.getWidth(),
                                     bounds.getHeight() - getAlertWindowButtonHeight() - 20);
    textLayout.draw (g, text.toFloat());
}

void AlertBoxLook::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour& backgroundColour,
                                         bool isMouseOverButton, bool isButtonDown)
{
    juce::LookAndFeel_V4::drawButtonBackground (g, button, backgroundColour, isMouseOverButton, isButtonDown);

    // Only buttons whose parent is an AlertWindow get the ring; other buttons using this look are
    // drawn as the base look draws them.
    if (button.hasKeyboardFocus (false) && dynamic_cast<juce::AlertWindow*> (button.getParentComponent()) != nullptr)
        drawFocusRingOnDark (g, button.getLocalBounds());
}
} // namespace zelvo

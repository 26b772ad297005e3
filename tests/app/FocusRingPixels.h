#pragma once

// The light focus ring as a window's pixels show it: on the dark controls (the boxes' buttons,
// the port chooser) the tool draws it white, two pixels wide, just inside the control's edge,
// with rounded corners.
#include <juce_graphics/juce_graphics.h>

#include <algorithm>

namespace zelvo
{
namespace focusRingPixels
{
/** The longest unbroken line of the colour among count pixels from start, step by step. */
inline int longestLine (const juce::Image& image, juce::Point<int> start, juce::Point<int> step, int count,
                        juce::Colour colour)
{
    int longest = 0, line = 0;

    for (int i = 0; i < count; ++i)
    {
        const auto point = start + step * i;
        line = image.getBounds().contains (point) && image.getPixelAt (point.x, point.y) == colour ? line + 1 : 0;
        longest = std::max (longest, line);
    }

    return longest;
}
} // namespace focusRingPixels

/** The light ring's colour. */
inline juce::Colour lightRingColour()
{
    return juce::Colours::white;
}

/** True when the light ring runs all round the inside of the bounds: each of the four sides
    holds a white line, 1 to 4 pixels in from the edge, along all of the side but its rounded
    corners. */
inline bool lightRingInside (const juce::Image& image, juce::Rectangle<int> bounds)
{
    // The rounded corners and a pixel of slack at either end of a side.
    constexpr int corners = 16;

    const auto sideHasLine = [&] (bool horizontal, bool farSide)
    {
        const auto length = horizontal ? bounds.getWidth() : bounds.getHeight();

        for (int inset = 1; inset <= 4; ++inset)
        {
            const auto start =
                horizontal
                    ? juce::Point<int> (bounds.getX(), farSide ? bounds.getBottom() - 1 - inset : bounds.getY() + inset)
                    : juce::Point<int> (farSide ? bounds.getRight() - 1 - inset : bounds.getX() + inset, bounds.getY());
            const auto step = horizontal ? juce::Point<int> (1, 0) : juce::Point<int> (0, 1);

            if (focusRingPixels::longestLine (image, start, step, length, lightRingColour()) >= length - corners)
                return true;
        }

        return false;
    };

    return sideHasLine (true, false) && sideHasLine (true, true) && sideHasLine (false, false) &&
           sideHasLine (false, true);
}

/** Every horizontal white line of at least the length, one rectangle a pixel high each. Text
    has none this long; a ring's top and bottom are such lines. */
inline juce::Array<juce::Rectangle<int>> lightLines (const juce::Image& image, int shortest)
{
    juce::Array<juce::Rectangle<int>> lines;

    for (int y = 0; y < image.getHeight(); ++y)
    {
        int start = 0;

        for (int x = 0; x <= image.getWidth(); ++x)
        {
            if (x < image.getWidth() && image.getPixelAt (x, y) == lightRingColour())
                continue;

            if (x - start >= shortest)
                lines.add ({start, y, x - start, 1});

            start = x + 1;
        }
    }

    return lines;
}
} // namespace zelvo

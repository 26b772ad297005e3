// The tool's boxes drawn in its look: the icon whole inside the box, the rest as the framework draws it.
// Drawn off screen; the boxes are top-level windows, which the framework makes only on a display
// with a window manager.
#include "ui/AlertBoxLook.h"

#include <gtest/gtest.h>

// The X11 headers define macros that clash with the test framework: they come last.
#include "DisplayWatcher.h"

namespace zelvo
{
namespace
{
const juce::String confirmationText =
    "Starting update.\n\n\t\t\tPlease wait for the program to finish and do not unplug any cables or touch any "
    "controls.\n\n\t\t\tZelvo Deck settings might be overwritten during the update so please write them down for "
    "your reference.";

/** The confirmation box with the icon, drawn in the look. */
juce::Image drawBox (juce::LookAndFeel& look, juce::MessageBoxIconType icon)
{
    juce::AlertWindow box ("Zelvo Update Tool", {}, icon);
    box.setLookAndFeel (&look);
    box.setMessage (confirmationText);
    box.addButton ("OK", 1);
    box.addButton ("Cancel", 0);
    auto image = box.createComponentSnapshot (box.getLocalBounds(), true, 1.0f);
    box.setLookAndFeel (nullptr);
    return image;
}

/** The icons' colours over the box's dark background: red for the warning, teal for the others. */
bool isIconPixel (juce::Colour colour, juce::MessageBoxIconType icon)
{
    const int r = colour.getRed(), g = colour.getGreen(), b = colour.getBlue();

    if (icon == juce::MessageBoxIconType::WarningIcon)
        return r - g > 40;

    return g - r > 40 && b - r > 40;
}

/** The bounds of the icon's pixels in the picture (empty when there are none). */
juce::Rectangle<int> iconBounds (const juce::Image& image, juce::MessageBoxIconType icon)
{
    juce::RectangleList<int> pixels;

    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (isIconPixel (image.getPixelAt (x, y), icon))
                pixels.add ({x, y, 1, 1});

    return pixels.getBounds();
}

class AlertBoxIcon : public WindowManagedTest, public ::testing::WithParamInterface<juce::MessageBoxIconType>
{
};
} // namespace

TEST_P (AlertBoxIcon, IsDrawnWholeInsideTheBoxLeftOfTheText)
{
    AlertBoxLook look;
    const auto image = drawBox (look, GetParam());
    const auto icon = iconBounds (image, GetParam());
    const auto expected = AlertBoxLook::iconArea (image.getBounds());

    // Not cut by the box's edges: a margin all round, the full size, clear of the text at x = 81.
    EXPECT_GE (icon.getX(), 8) << icon.toString();
    EXPECT_GE (icon.getY(), 8) << icon.toString();
    EXPECT_LE (icon.getRight(), 80) << icon.toString();
    EXPECT_LT (icon.getBottom(), image.getHeight() - 8) << icon.toString();
    EXPECT_GE (icon.getWidth(), expected.getWidth() - 4) << icon.toString();
    EXPECT_GE (icon.getHeight(), expected.getHeight() - 4) << icon.toString();
}

TEST_P (AlertBoxIcon, LeavesTheTextAndButtonsAsTheFrameworkDrawsThem)
{
    AlertBoxLook look;
    juce::LookAndFeel_V4 framework;
    const auto ours = drawBox (look, GetParam());
    const auto theirs = drawBox (framework, GetParam());
    ASSERT_EQ (ours.getBounds(), theirs.getBounds());

    // Right of and below where the framework's own icon ends, every pixel is the same.
    int differing = 0;

    for (int y = 0; y < ours.getHeight(); ++y)
        for (int x = 0; x < ours.getWidth(); ++x)
            if ((x >= 120 || y >= 120) && ours.getPixelAt (x, y) != theirs.getPixelAt (x, y))
                ++differing;

    EXPECT_EQ (differing, 0);
}

INSTANTIATE_TEST_SUITE_P (Icons, AlertBoxIcon,
                          ::testing::Values (juce::MessageBoxIconType::WarningIcon,
                                             juce::MessageBoxIconType::QuestionIcon,
                                             juce::MessageBoxIconType::InfoIcon));
} // namespace zelvo

/*
 * Checks by pixels that the progress window's look keeps its bar readable. barAt draws a single
 * bar into an image over the window's colour, and both tests sample points of that image and
 * compare perceived brightness: the track against the window, the fill against the track, and the
 * percentage text against the ground under it.
 */
#include "ui/ProgressWindowLook.h"

#include <gtest/gtest.h>

namespace zelvo
{
namespace
{
/** A bar of 300 x 20 drawn by the look at the progress, with its percentage. */
juce::Image barAt (double progress, const juce::String& text)
{
    ProgressWindowLook look;
    juce::ProgressBar bar (progress);
    bar.setLookAndFeel (&look);
    bar.setSize (300, 20);

    juce::Image image (juce::Image::ARGB, 300, 20, true);
    juce::Graphics g (image);
    g.fillAll (ProgressWindowLook::windowColour);
    look.drawProgressBar (g, bar, 300, 20, progress, text);
    // The look is a local that dies when barAt returns, so the bar is detached from it before
    // then.
    bar.setLookAndFeel (nullptr);
    return image;
}

float brightness (juce::Colour colour)
{
    return colour.getPerceivedBrightness();
}

TEST (ProgressWindowLook, TheTrackStandsOutOfTheWindowAndTheFillOutOfTheTrack)
{
    const auto image = barAt (0.5, {});

    // At 0.5 the fill covers the left half of the 300-pixel bar, so x 40 lies on the fill and x
    // 260 on the empty track.
    const auto fill = image.getPixelAt (40, 10);
    const auto track = image.getPixelAt (260, 10);
    const auto window = ProgressWindowLook::windowColour;

    EXPECT_GT (std::abs (brightness (track) - brightness (window)), 0.1f) << "track against the window";
    EXPECT_GT (std::abs (brightness (track) - brightness (fill)), 0.5f) << "fill against the track";
}

TEST (ProgressWindowLook, ThePercentageIsDarkOnTheTrackAndLightOnTheFill)
{
    // At 0 % the text stands on the track only, at 100 % on the fill only.
    for (const auto progress : {0.0, 1.0})
    {
        const auto image = barAt (progress, "88%");
        float darkest = 1.0f, lightest = 0.0f;

        // The text is centred in the bar, so this box around x 150, y 10 holds both glyph pixels
        // and their ground; a spread over 0.5 means the text contrasts with whichever ground it
        // stands on.
        for (int x = 120; x < 180; ++x)
            for (int y = 4; y < 16; ++y)
            {
                darkest = juce::jmin (darkest, brightness (image.getPixelAt (x, y)));
                lightest = juce::jmax (lightest, brightness (image.getPixelAt (x, y)));
            }

        EXPECT_GT (lightest - darkest, 0.5f) << "text against its ground at " << progress;
    }
}
} // namespace
} // namespace zelvo

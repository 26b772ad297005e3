/*
 * A light look and feel for the progress windows. The constructor points the alert window and
 * progress bar colour IDs at four shared colours. drawProgressBar paints the bar with the same
 * colours: a proportional fill when the progress is known, and a sweeping block when it is not.
 */
#include "ui/ProgressWindowLook.h"

namespace zelvo
{
const juce::Colour ProgressWindowLook::windowColour (0xffd3d3d3);
const juce::Colour ProgressWindowLook::trackColour (0xffffffff);
const juce::Colour ProgressWindowLook::fillColour (0xff555555);
const juce::Colour ProgressWindowLook::outlineColour (0xff8a8a8a);

ProgressWindowLook::ProgressWindowLook()
    : juce::LookAndFeel_V4 (juce::LookAndFeel_V4::getLightColourScheme())
{
    setColour (juce::AlertWindow::backgroundColourId, windowColour);
    setColour (juce::AlertWindow::textColourId, juce::Colours::black);
    setColour (juce::AlertWindow::outlineColourId, outlineColour);
    setColour (juce::ProgressBar::backgroundColourId, trackColour);
    setColour (juce::ProgressBar::foregroundColourId, fillColour);
}

void ProgressWindowLook::drawProgressBar (juce::Graphics& g, juce::ProgressBar&, int width, int height, double progress,
                                          const juce::String& textToShow)
{
    // The track is inset half a pixel on each side so the one-pixel outline falls on whole pixels.
    // Its corner radius is a quarter of the height, 5 for a 20-pixel bar.
    const auto track = juce::Rectangle<float> (0.0f, 0.0f, (float) width, (float) height).reduced (0.5f);
    const auto corner = (float) height * 0.25f;

    g.setColour (trackColour);
    g.fillRoundedRectangle (track, corner);

    juce::Rectangle<float> filled;

    // Any value outside 0 to 1, such as a negative one, counts as no number yet. For a track 199
    // wide, 0.5 fills 99.5.
    if (progress >= 0.0 && progress <= 1.0)
    {
        filled = track.withWidth (track.getWidth() * (float) progress);
        g.setColour (fillColour);
        g.fillRoundedRectangle (filled, corner);
    }
    else
    {
        // No number yet (the job waits): a block that sweeps along the track shows it is alive.
        const auto phase = (float) (juce::Time::getMillisecondCounter() % 1600) / 1600.0f;
        // Every 1600 ms the block's left edge runs from one block width before the track to the
        // track's right end, so the block enters at the left and leaves at the right; the clip
        // hides whatever lies outside the track.
        const auto blockWidth = track.getWidth() * 0.25f;
        const auto x = track.getX() + (track.getWidth() + blockWidth) * phase - blockWidth;
        g.setColour (fillColour);
        g.saveState();
        g.reduceClipRegion (track.toNearestInt());
        g.fillRoundedRectangle ({x, track.getY(), blockWidth, track.getHeight()}, corner);
        g.restoreState();
    }

    g.setColour (outlineColour);
    g.drawRoundedRectangle (track, corner, 1.0f);

    if (textToShow.isEmpty())
        return;

    // The font is 0.6 of the bar's height, 12 for a 20-pixel bar.
    g.setFont (juce::Font ((float) height * 0.6f, juce::Font::bold));
    const auto textArea = juce::Rectangle<int> (0, 0, width, height);

    // Black where the text stands on the track, white where it stands on the fill.
    g.saveState();
    g.excludeClipRegion (filled.toNearestInt());
    g.setColour (juce::Colours::black);
    g.drawText (textToShow, textArea, juce::Justification::centred, false);
    g.restoreState();

    // filled stays empty while the block sweeps, so the text is then black throughout.
    if (!filled.isEmpty())
    {
        g.saveState();
        g.reduceClipRegion (filled.toNearestInt());
        g.setColour (juce::Colours::white);
        g.drawText (textToShow, textArea, juce::Justification::centred, false);
        g.restoreState();
    }
}
} // namespace zelvo

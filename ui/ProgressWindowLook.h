#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace zelvo
{
/** The progress windows in the tool's greys: black text on light grey, a white track with a
    dark grey fill, and the percentage black over the track and white over the fill, so it
    reads wherever the fill has got to. */
class ProgressWindowLook final : public juce::LookAndFeel_V4
{
public:
    ProgressWindowLook();

    void drawProgressBar (juce::Graphics&, juce::ProgressBar&, int width, int height, double progress,
                          const juce::String& textToShow) override;

    static const juce::Colour windowColour, trackColour, fillColour, outlineColour;
};
} // namespace zelvo

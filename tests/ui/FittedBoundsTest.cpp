#include "ui/FittedBounds.h"

#include <gtest/gtest.h>

namespace zelvo
{
TEST (FittedBounds, GrowsOnlyWhenTheTextNeedsItFromTheSideOfItsAlignmentWithinItsRoom)
{
    const juce::Rectangle<int> own{100, 10, 100, 24}, room{50, 10, 300, 24};
    const auto left = juce::Justification (juce::Justification::centredLeft);
    const auto right = juce::Justification (juce::Justification::centredRight);
    const auto centred = juce::Justification (juce::Justification::centred);

    struct Case
    {
        int needed;
        juce::Justification justification;
        juce::Rectangle<int> expected;
    };

    const Case cases[] = {
        {80, left, own},                   // fits: the design's bounds
        {100, centred, own},               // exactly
        {150, left, {100, 10, 150, 24}},   // grows to the right
        {150, right, {50, 10, 150, 24}},   // grows to the left, its right edge kept
        {160, centred, {70, 10, 160, 24}}, // both sides, around its centre
        {290, left, {60, 10, 290, 24}},    // moved left so it stays inside the room
        {400, left, room},                 // never past the room
        {400, centred, room},
    };

    for (const auto& c : cases)
        EXPECT_EQ (fittedBounds (own, room, c.needed, c.justification), c.expected) << c.needed;

    // Too long for the room's width: the whole room, whose height holds a second line.
    const juce::Rectangle<int> tallRoom{50, 0, 300, 48};
    EXPECT_EQ (fittedBounds (own, tallRoom, 400, left), tallRoom);
    EXPECT_EQ (fittedBounds (own, tallRoom, 150, left), juce::Rectangle<int> (100, 10, 150, 24));
}
} // namespace zelvo

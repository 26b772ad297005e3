#pragma once

#include <juce_core/juce_core.h>

namespace zelvo
{
/** A closing box split into the lines the update collected (the box as it would be without
    the explanation) and the explanation of a failure that follows the failure lines: the
    cause, the devices not reached and what to do. */
struct FailureBox
{
    juce::String collected, explanation;
};

inline FailureBox splitFailureBox (const juce::String& box)
{
    auto start = -1;

    // The explanation follows the failure lines after one more line break.
    for (const auto* firstLine : {"\nCause: ", "\nNot reached: ", "\nWhat to do: "})
    {
        const auto at = box.indexOf (firstLine);

        if (at >= 0 && (start < 0 || at < start))
            start = at;
    }

    if (start < 0)
        return {box, {}};

    // It ends with the line that says what to do.
    const auto whatToDo = box.indexOf (start, "What to do: ");
    const auto lineEnd = whatToDo < 0 ? -1 : box.indexOf (whatToDo, "\n");
    const auto end = lineEnd < 0 ? box.length() : lineEnd + 1;

    return {box.substring (0, start) + box.substring (end), box.substring (start + 1, end)};
}
} // namespace zelvo

#pragma once

#include <juce_core/juce_core.h>

namespace zelvo
{
/** The system's own words for the error of the last failed file call on this thread (errno, or
    GetLastError on Windows), e.g. "No space left on device". */
juce::String lastSystemErrorText();
} // namespace zelvo

#pragma once

#include <juce_core/juce_core.h>

namespace zelvo
{
/** The device library's texts are 8-bit, every byte one Latin-1 character: the text up to the
    first zero byte or maxLength bytes, whichever comes first (none for a maxLength below 1). */
juce::String latin1Text (const char* bytes, int maxLength);
} // namespace zelvo

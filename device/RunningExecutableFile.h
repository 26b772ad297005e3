#pragma once

#include <juce_core/juce_core.h>

namespace zelvo
{
/** The file of the running executable, as the system knows it. */
juce::File runningExecutableFile();
} // namespace zelvo

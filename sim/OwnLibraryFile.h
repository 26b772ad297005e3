#pragma once

#include <juce_core/juce_core.h>

namespace zelvo
{
/** The file of the shared library that holds this code (not the executable that loaded it). */
juce::File ownLibraryFile();
} // namespace zelvo

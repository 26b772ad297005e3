#pragma once

#include <juce_core/juce_core.h>

namespace zelvo
{
/** The per-user folder that holds the log and the settings file:
    the application-data folder, then "ZelvoAudio" and "Zelvo Update Tool". */
juce::File applicationDataFolder();
} // namespace zelvo

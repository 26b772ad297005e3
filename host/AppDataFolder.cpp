#include "host/AppDataFolder.h"

namespace zelvo
{
juce::File applicationDataFolder()
{
    auto base = juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory);

    // Without an application-data folder the same relative path is built on the working folder.
    if (base == juce::File())
        base = juce::File::getCurrentWorkingDirectory();

    return base.getChildFile ("ZelvoAudio").getChildFile ("Zelvo Update Tool");
}
} // namespace zelvo

#include "device/RunningExecutableFile.h"

namespace zelvo
{
juce::File runningExecutableFile()
{
#if JUCE_LINUX || JUCE_BSD
    // The executable's real file; the framework's answer follows whatever name the program was
    // started under.
    const juce::File selfLink ("/proc/self/exe");

    if (selfLink.exists())
        return selfLink.getLinkedTarget();
#endif

    return juce::File::getSpecialLocation (juce::File::currentExecutableFile);
}
} // namespace zelvo

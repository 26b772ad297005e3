// The framework declares its X11 classes only when asked to, and only for this file.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1

#include "app/DisplayCheck.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace zelvo
{
bool windowCanBeShown()
{
#if JUCE_LINUX || JUCE_BSD
    // The framework's own connection, the one the window would use: without it the first
    // window would crash the process.
    auto* windowSystem = juce::XWindowSystem::getInstance();
    return windowSystem != nullptr && windowSystem->getDisplay() != nullptr;
#else
    return true;
#endif
}
} // namespace zelvo

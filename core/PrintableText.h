#pragma once

#include <juce_core/juce_core.h>

namespace zelvo
{
/** The text as it may reach a terminal or the log: every control character (C0 but the line
    break and the tab, DEL, C1) is shown as "\x" and its two hex digits, so a port name or a
    remembered setting holding ESC or CR can neither drive the terminal nor hide part of a line. */
juce::String printableText (const juce::String& text);
} // namespace zelvo

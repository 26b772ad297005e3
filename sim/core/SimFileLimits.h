#pragma once

#include <juce_core/juce_core.h>

namespace zelvo
{
/** The limits the simulated library puts on its scenario and state files before it parses
    them: the framework's JSON reader recurses once per nesting level, reads every byte it is
    given and lets whole numbers beyond 64 bits wrap. */
struct SimFileLimits final
{
    static constexpr juce::int64 maxFileSize = 8 * 1024 * 1024;
    static constexpr int maxDepth = 64;

    /** Empty when the JSON text nests no deeper than maxDepth and every whole number in it fits
        in 64 bits; else why not. */
    static juce::String checkJsonText (const juce::String& text);

    /** Empty when the file may be opened: a regular file (not a pipe, device or folder) of at
        most maxFileSize bytes; else why not. The file must exist. */
    static juce::String checkFile (const juce::File& file);
};
} // namespace zelvo

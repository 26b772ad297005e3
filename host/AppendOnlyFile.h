#pragma once

#include <juce_core/juce_core.h>

namespace zelvo
{
/** Appends text to a file that several processes write at once. The file is opened for each
    call in append mode, so the system puts every write at the true end of the file, whatever
    the other writers did since; each call is one write of the whole text, so a line is never
    split or overwritten. */
struct AppendOnlyFile final
{
    /** Creates the file when missing (not its folders). Fails, with the system's reason, when
        nothing or not all was written. */
    static juce::Result append (const juce::File& file, const juce::MemoryBlock& bytes);
};
} // namespace zelvo

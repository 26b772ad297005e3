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

    /** Appends one line (ending in a line break) whole or not at all, for a record that
        readers take line by line. Under the system's exclusive lock on the file itself (waited
        for up to maxLockWaitMs), a line end goes first when the file's last byte is not one; a
        write that falls short is continued once, and when it still falls short the file is cut
        back to its size before the call. Fails with the system's reason. Elsewhere than on
        POSIX systems it is one append. */
    static juce::Result appendWholeLine (const juce::File& file, const juce::MemoryBlock& line,
                                         int maxLockWaitMs = 30000);

    /** How many bytes the file may still grow by: the free space of its file system, and on
        POSIX systems no more than the process's file size limit allows. */
    static juce::int64 roomToGrow (const juce::File& file);
};
} // namespace zelvo

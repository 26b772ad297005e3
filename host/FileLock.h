#pragma once

#include <juce_core/juce_core.h>

namespace zelvo
{
/** Holds the system's exclusive lock on a small lock file while it lives: one holder at a time,
    across processes and across threads of one process (each holder opens the file anew). The
    lock file is created when missing and never removed: removing it would let two holders lock
    two different files. */
class ScopedFileLock final
{
public:
    /** Waits at most maxWaitMs for the lock; a holder that never lets go (a process stopped in
        a debugger) must not stop everybody else for good. */
    ScopedFileLock (const juce::File& lockFile, int maxWaitMs);
    ~ScopedFileLock();

    /** False when the lock could not be had in time, or the lock file not be opened. */
    bool isLocked() const noexcept { return locked; }

private:
#if JUCE_WINDOWS
    void* handle = nullptr;
#else
    int descriptor = -1;
#endif
    bool locked = false;

    JUCE_DECLARE_NON_COPYABLE (ScopedFileLock)
};
} // namespace zelvo

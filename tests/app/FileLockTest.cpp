/*
 * Tests the scoped file lock: one holder at a time, even within one process; a released lock can
 * be taken again while its file stays on disk; and no lock is held when the file's path runs
 * through a regular file.
 */
#include "host/FileLock.h"

#include <gtest/gtest.h>

namespace zelvo
{
TEST (ScopedFileLock, OneHolderAtATimeAndTheFileStays)
{
    // The temporary path is unused, so it can be made into a folder for the lock file.
    const juce::TemporaryFile folder;
    ASSERT_TRUE (folder.getFile().createDirectory());
    const auto lockFile = folder.getFile().getChildFile ("shared.lock");

    {
        const ScopedFileLock first (lockFile, 0);
        ASSERT_TRUE (first.isLocked());
        EXPECT_TRUE (lockFile.existsAsFile());

        // A second holder, even in the same process, does not get it while the first has it.
        const ScopedFileLock second (lockFile, 0);
        EXPECT_FALSE (second.isLocked());
    }

    {
        // Both earlier holders went out of scope at the closing brace, so the lock is free again.
        const ScopedFileLock afterwards (lockFile, 0);
        EXPECT_TRUE (afterwards.isLocked());
        EXPECT_TRUE (lockFile.existsAsFile()) << "never removed, or two holders could lock two files";
    }

    folder.getFile().deleteRecursively();
}

TEST (ScopedFileLock, NoLockWhereTheFileCannotBe)
{
    const juce::TemporaryFile inTheWay;
    ASSERT_TRUE (inTheWay.getFile().replaceWithText ("a file, not a folder"));

    // The parent is a plain file, so the lock file cannot be created beneath it.
    const ScopedFileLock lock (inTheWay.getFile().getChildFile ("shared.lock"), 0);
    EXPECT_FALSE (lock.isLocked());
}
} // namespace zelvo

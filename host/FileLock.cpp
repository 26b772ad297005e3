#include "host/FileLock.h"

#if JUCE_WINDOWS
#include <windows.h>
#else
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#endif

namespace zelvo
{
namespace
{
/** Tries again every millisecond until it succeeds or the time is up. */
template <typename TryOnce>
bool retryUntil (int maxWaitMs, TryOnce tryOnce)
{
    const auto deadline = juce::Time::getMillisecondCounterHiRes() + juce::jmax (0, maxWaitMs);

    for (;;)
    {
        if (tryOnce())
            return true;

        if (juce::Time::getMillisecondCounterHiRes() >= deadline)
            return false;

        juce::Thread::sleep (1);
    }
}
} // namespace

#if JUCE_WINDOWS
ScopedFileLock::ScopedFileLock (const juce::File& lockFile, int maxWaitMs)
{
    // Read access is enough to lock, so a lock file another account left read-only still works.
    const auto opened = CreateFileW (lockFile.getFullPathName().toWideCharPointer(), GENERIC_READ,
                                     FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_ALWAYS,
                                     FILE_ATTRIBUTE_NORMAL, nullptr);

    if (opened == INVALID_HANDLE_VALUE)
        return;

    handle = opened;
    locked = retryUntil (maxWaitMs,
                         [this]
                         {
                             OVERLAPPED whole{};
                             return LockFileEx (handle, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0,
                                                &whole) != 0;
                         });
}

ScopedFileLock::~ScopedFileLock()
{
    if (handle == nullptr)
        return;

    if (locked)
    {
        OVERLAPPED whole{};
        UnlockFileEx (handle, 0, 1, 0, &whole);
    }

    CloseHandle (handle);
}
#else
ScopedFileLock::ScopedFileLock (const juce::File& lockFile, int maxWaitMs)
{
    // Read access is enough for flock, so a lock file another account left read-only still works.
    descriptor = ::open (lockFile.getFullPathName().toRawUTF8(), O_RDONLY | O_CREAT | O_CLOEXEC, 0644);

    if (descriptor < 0)
        return;

    locked = retryUntil (maxWaitMs, [this] { return ::flock (descriptor, LOCK_EX | LOCK_NB) == 0; });
}

ScopedFileLock::~ScopedFileLock()
{
    if (descriptor < 0)
        return;

    if (locked)
        ::flock (descriptor, LOCK_UN);

    ::close (descriptor);
}
#endif
} // namespace zelvo

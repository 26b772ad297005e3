/*
 * Writes bytes at the end of a file that several processes share, opening it anew for each call so
 * the system puts every write at the file's current end. append makes one write of the whole
 * block. appendWholeLine, on POSIX, holds an exclusive flock on its own descriptor, puts a line
 * end first when one is needed, continues a short write once and cuts the file back when the line
 * is still not whole. roomToGrow bounds how far the file may grow.
 */
#include "host/AppendOnlyFile.h"

#include "host/SystemErrorText.h"

#if JUCE_WINDOWS
#include <windows.h>
#else
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace zelvo
{
namespace
{
// Turns a write's count into a result: a negative count takes the system's reason, and a short one
// says how much went, e.g. 5 of 10 gives "only 5 of 10 bytes could be written".
juce::Result writtenOrNot (long long written, size_t wanted)
{
    if (written == (long long) wanted)
        return juce::Result::ok();

    return juce::Result::fail (written < 0 ? lastSystemErrorText()
                                           : "only " + juce::String (written) + " of " +
                                                 juce::String ((juce::int64) wanted) + " bytes could be written");
}

#if !JUCE_WINDOWS
ssize_t writeOnce (int fd, const char* bytes, size_t size)
{
    ssize_t written = -1;

    // Retried while a signal interrupts the call before anything is written.
    do
        written = ::write (fd, bytes, size);
    while (written < 0 && errno == EINTR);

    return written;
}

/** The bytes at the end of a line-by-line file: the line, after a line end when the last byte
    there is not one. */
juce::MemoryBlock afterLastLineEnd (int fd, off_t size, const juce::MemoryBlock& line)
{
    char last = '\n';

    // An empty file, or a last byte that cannot be read, counts as ending in a line end, so no
    // extra line break is added.
    if (size > 0 && ::pread (fd, &last, 1, size - 1) != 1)
        last = '\n';

    juce::MemoryBlock bytes;

    if (last != '\n')
        bytes.append ("\n", 1);

    bytes.append (line.getData(), line.getSize());
    return bytes;
}

/** Writes all the bytes, continuing once after a short write; the reason when they are not all
    written. */
juce::Result writeWhole (int fd, const juce::MemoryBlock& bytes)
{
    const auto* data = static_cast<const char*> (bytes.getData());
    size_t done = 0;

    // At most two attempts: after 10 of 25 bytes, the second writes from byte 10 on, and anything
    // still missing is reported as a short write.
    for (int attempt = 0; attempt < 2 && done < bytes.getSize(); ++attempt)
    {
        const auto written = writeOnce (fd, data + done, bytes.getSize() - done);

        if (written < 0)
            return juce::Result::fail (lastSystemErrorText());

        done += (size_t) written;
    }

    return writtenOrNot ((long long) done, bytes.getSize());
}
#endif
} // namespace

juce::Result AppendOnlyFile::append (const juce::File& file, const juce::MemoryBlock& bytes)
{
    if (bytes.getSize() == 0)
        return juce::Result::ok();

#if JUCE_WINDOWS
    // Append-data access alone makes every write go to the end of the file, atomically.
    const auto handle = CreateFileW (file.getFullPathName().toWideCharPointer(), FILE_APPEND_DATA,
                                     FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_ALWAYS,
                                     FILE_ATTRIBUTE_NORMAL, nullptr);

    if (handle == INVALID_HANDLE_VALUE)
        return juce::Result::fail (lastSystemErrorText());

    DWORD written = 0;
    const auto ok = WriteFile (handle, bytes.getData(), (DWORD) bytes.getSize(), &written, nullptr) != 0;
    // The result is built before CloseHandle, whose own call could replace the error code the
    // reason is read from.
    const auto result = writtenOrNot (ok ? (long long) written : -1, bytes.getSize());
    CloseHandle (handle);
    return result;
#else
    // Non-blocking only matters for a pipe in the log's place, which must not stop the tool.
    const auto fd =
        ::open (file.getFullPathName().toRawUTF8(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NONBLOCK, 0644);

    if (fd < 0)
        return juce::Result::fail (lastSystemErrorText());

    ssize_t written = -1;

    do
        written = ::write (fd, bytes.getData(), bytes.getSize());
    while (written < 0 && errno == EINTR);

    // Built before close for the same reason: errno must still be the write's.
    const auto result = writtenOrNot (written, bytes.getSize());
    ::close (fd);
    return result;
#endif
}

juce::Result AppendOnlyFile::appendWholeLine (const juce::File& file, const juce::MemoryBlock& line, int maxLockWaitMs)
{
#if JUCE_WINDOWS
    juce::ignoreUnused (maxLockWaitMs);
    return append (file, line);
#else
    const auto fd = ::open (file.getFullPathName().toRawUTF8(), O_RDWR | O_APPEND | O_CREAT | O_CLOEXEC, 0644);

    if (fd < 0)
        return juce::Result::fail (lastSystemErrorText());

    const auto deadline = juce::Time::getMillisecondCounterHiRes() + maxLockWaitMs;
    bool locked = false;

    // Polls the non-blocking lock every millisecond until it is had or the deadline passes; with
    // the default of 30000 the failure reads "30 s".
    while (!(locked = ::flock (fd, LOCK_EX | LOCK_NB) == 0) && juce::Time::getMillisecondCounterHiRes() < deadline)
        juce::Thread::sleep (1);

    if (!locked)
    {
        ::close (fd);
        return juce::Result::fail ("another process held the file's lock for " + juce::String (maxLockWaitMs / 1000) +
                                   " s");
    }

    struct stat status = {};
    // Taken with the lock held, so it is the size just before this call's bytes: a 100-byte file
    // ending in 'x' gets a line end and a 20-byte line, 21 bytes, and on failure is cut back to
    // 100.
    auto result = ::fstat (fd, &status) == 0 ? juce::Result::ok() : juce::Result::fail (lastSystemErrorText());

    if (result.wasOk())
    {
        result = writeWhole (fd, afterLastLineEnd (fd, status.st_size, line));

        // No fragment is left for the next line to be glued onto.
        if (result.failed())
            (void) ::ftruncate (fd, status.st_size);
    }

    ::flock (fd, LOCK_UN);
    ::close (fd);
    return result;
#endif
}

// Free space on the volume, lowered on POSIX to the file size limit less the file's current size:
// a limit of 1,000,000 with a 400,000-byte file gives at most 600,000.
juce::int64 AppendOnlyFile::roomToGrow (const juce::File& file)
{
    auto room = file.getParentDirectory().getBytesFreeOnVolume();

#if !JUCE_WINDOWS
    struct rlimit limit = {};

    if (::getrlimit (RLIMIT_FSIZE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY)
        room = juce::jmin (room, (juce::int64) limit.rlim_cur - juce::jmax ((juce::int64) 0, file.getSize()));
#endif

    return room;
}
} // namespace zelvo

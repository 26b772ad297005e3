#include "app/shared/AppendOnlyFile.h"

#if JUCE_WINDOWS
#include <windows.h>
#else
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>
#endif

namespace zelvo
{
bool AppendOnlyFile::append (const juce::File& file, const juce::MemoryBlock& bytes)
{
    if (bytes.getSize() == 0)
        return true;

#if JUCE_WINDOWS
    // Append-data access alone makes every write go to the end of the file, atomically.
    const auto handle = CreateFileW (file.getFullPathName().toWideCharPointer(), FILE_APPEND_DATA,
                                     FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_ALWAYS,
                                     FILE_ATTRIBUTE_NORMAL, nullptr);

    if (handle == INVALID_HANDLE_VALUE)
        return false;

    DWORD written = 0;
    const auto ok = WriteFile (handle, bytes.getData(), (DWORD) bytes.getSize(), &written, nullptr) != 0;
    CloseHandle (handle);
    return ok && written == (DWORD) bytes.getSize();
#else
    // Non-blocking only matters for a pipe in the log's place, which must not stop the tool.
    const auto fd =
        ::open (file.getFullPathName().toRawUTF8(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NONBLOCK, 0644);

    if (fd < 0)
        return false;

    ssize_t written = -1;

    do
        written = ::write (fd, bytes.getData(), bytes.getSize());
    while (written < 0 && errno == EINTR);

    ::close (fd);
    return written == (ssize_t) bytes.getSize();
#endif
}
} // namespace zelvo

#include "host/AppendOnlyFile.h"

#include "host/SystemErrorText.h"

#if JUCE_WINDOWS
#include <windows.h>
#else
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>
#endif

namespace zelvo
{
namespace
{
juce::Result writtenOrNot (long long written, size_t wanted)
{
    if (written == (long long) wanted)
        return juce::Result::ok();

    return juce::Result::fail (written < 0 ? lastSystemErrorText()
                                           : "only " + juce::String (written) + " of " +
                                                 juce::String ((juce::int64) wanted) + " bytes could be written");
}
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

    const auto result = writtenOrNot (written, bytes.getSize());
    ::close (fd);
    return result;
#endif
}
} // namespace zelvo

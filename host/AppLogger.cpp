/*
 * Appends time-stamped lines to a per-user log file that several running instances may share.
 * Within one process, logLock puts the appends in order. Across processes, a lock file beside the
 * log does so, and a process stops waiting for it after one timeout. Trimming copies the file's
 * tail to a temporary file and swaps it in, and it happens only while the lock is held. The
 * constructor registers the object in a static atomic that writeToLog and trimLogWhileRunning
 * read, so lines written while no logger exists are dropped.
 */
#include "host/AppLogger.h"

#include "core/PrintableText.h"
#include "host/AppDataFolder.h"
#include "host/AppendOnlyFile.h"
#include "host/FileLock.h"

#include <cstdio>

namespace zelvo
{
std::atomic<AppLogger*> AppLogger::instance{nullptr};

namespace
{
// Yields an empty block when the file cannot be opened, the range is empty or the seek fails.
juce::MemoryBlock bytesFrom (const juce::File& file, juce::int64 from, juce::int64 to)
{
    juce::MemoryBlock bytes;
    juce::FileInputStream in (file);

    if (in.openedOk() && to > from && in.setPosition (from))
        in.readIntoMemoryBlock (bytes, (juce::pointer_sized_int) (to - from));

    return bytes;
}

/** From the first line break on, so the kept part starts with a whole line; all of it when
    there is none. */
juce::MemoryBlock fromFirstLineBreak (const juce::MemoryBlock& bytes)
{
    // The break itself is kept: for the bytes a, b, line feed, c, d the kept block is the line
    // feed, c and d.
    const auto* data = static_cast<const char*> (bytes.getData());

    for (size_t i = 0; i < bytes.getSize(); ++i)
        if (data[i] == '\n' || data[i] == '\r')
            return juce::MemoryBlock (data + i, bytes.getSize() - i);

    return bytes;
}

juce::MemoryBlock utf8Of (const juce::String& text)
{
    // getNumBytesAsUTF8 leaves out the terminating zero, so no zero byte reaches the file.
    return juce::MemoryBlock (text.toRawUTF8(), text.getNumBytesAsUTF8());
}
} // namespace

AppLogger::AppLogger (const juce::File& file, int lockWaitMsToUse)
    : logFile (file)
    , lockFile (lockFileFor (file))
    , lockWaitMs (lockWaitMsToUse)
{
    // The lock file lives beside the log, so the folder comes first.
    (void) logFile.getParentDirectory().createDirectory();

    // The framework's file-logger header, so logs of every version look alike.
    juce::String header;
    header << juce::newLine << juce::String::repeatedString ("*", 58) << juce::newLine << "Log initialized"
           << juce::newLine << "Log started: " << juce::Time::getCurrentTime().toString (true, true) << juce::newLine
           << juce::newLine;

    juce::Result written = juce::Result::ok();

    {
        // Without the lock, another instance's line appended during the copy could be lost: the
        // log then stays long until the lock is free at once.
        const ScopedFileLock lock (lockFile, 0);

        if (lock.isLocked())
        {
            trimFileSize (logFile, maxInitialFileSize);
            written = AppendOnlyFile::append (logFile, utf8Of (header));
        }
        else
        {
            written = appendUnderLock (utf8Of (header));
        }
    }

    if (written.failed())
    {
        openingFailure = "The log file " + logFile.getFullPathName() + " cannot be written (" +
                         written.getErrorMessage() + "); the tool goes on without it";
        std::fprintf (stderr, "%s\n", openingFailure.toRawUTF8());
        std::fflush (stderr);
    }

    // Registered only after the header is written, so the free functions never reach a logger that
    // is still being built.
    instance = this;
}

AppLogger::~AppLogger()
{
    auto* self = this;
    // Clears the registration only if it still names this object, so a newer logger registered in
    // the meantime stays reachable.
    instance.compare_exchange_strong (self, nullptr);
}

void AppLogger::logMessage (const juce::String& message)
{
    const juce::ScopedLock sl (logLock);
    (void) appendUnderLock (utf8Of (message + juce::newLine)); // a failing log is named once, when it is opened
}

juce::Result AppLogger::appendUnderLock (const juce::MemoryBlock& bytes)
{
    if (lockGivenUp)
        return AppendOnlyFile::append (logFile, bytes);

    // The bytes are appended even when the wait runs out; the lock only orders writes and never
    // holds a line back.
    const ScopedFileLock lock (lockFile, lockWaitMs);

    const auto written = AppendOnlyFile::append (logFile, bytes);

    if (!lock.isLocked())
    {
        // From here on every call skips the wait; with a lockWaitMs of 2500 the notice says 2.5 s.
        lockGivenUp = true;
        const auto line = logTimeText (juce::Time::getCurrentTime()) + " The log's lock " + lockFile.getFullPathName() +
                          " was not free within " + juce::String (lockWaitMs / 1000.0, 1) +
                          " s; this process appends its lines without it from now on" + juce::newLine;
        (void) AppendOnlyFile::append (logFile, utf8Of (line));
    }

    return written;
}

void AppLogger::trimWhileRunning()
{
    const juce::ScopedLock sl (logLock);

    // Trimming rewrites the whole file, so it is left out once this process appends without the
    // lock.
    if (lockGivenUp)
        return;

    const ScopedFileLock lock (lockFile, 0);

    if (lock.isLocked())
        trimFileSize (logFile, maxInitialFileSize);
}

void AppLogger::trimFileSize (const juce::File& file, juce::int64 maxSize)
{
    const auto size = file.getSize();

    if (size <= maxSize)
        return;

    juce::TemporaryFile temporary (file);

    {
        juce::FileOutputStream out (temporary.getFile());

        if (!out.openedOk())
            return;

        // The tail starts maxSize bytes before the end: a 1200-byte file trimmed to 1000 keeps
        // bytes 200 to 1200, less whatever comes before the first line break there.
        const auto kept = fromFirstLineBreak (bytesFrom (file, size - maxSize, size));
        out.write (kept.getData(), kept.getSize());
        out.flush();

        // On a write failure the function returns before the swap, so the temporary file is
        // discarded and the log stays as it was.
        if (out.getStatus().failed())
            return;
    }

    temporary.overwriteTargetFileWithTemporary();
}

juce::File AppLogger::defaultLogFile()
{
    return applicationDataFolder().getChildFile ("ZelvoAudio-log.txt");
}

juce::File AppLogger::lockFileFor (const juce::File& logFile)
{
    // The log ZelvoAudio-log.txt gets the lock ZelvoAudio-log.txt.lock in the same folder.
    return logFile.getSiblingFile (logFile.getFileName() + ".lock");
}

juce::String logTimeText (juce::Time time)
{
    // Gives the date and the time with seconds, on the 24-hour clock.
    return time.toString (true, true, true, true);
}

void trimLogWhileRunning()
{
    if (auto* logger = AppLogger::instance.load())
        logger->trimWhileRunning();
}

void writeToLog (const juce::String& line)
{
    if (auto* logger = AppLogger::instance.load())
        logger->logMessage (logTimeText (juce::Time::getCurrentTime()) + " " + printableText (line));
}
} // namespace zelvo

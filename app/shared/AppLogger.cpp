/*
 * Keeps the tool's log file. The constructor trims an existing file to its last bytes, starting at
 * a whole line, then appends a header and publishes itself as the logger writeToLog() uses. Each
 * message goes to the end of the file in one AppendOnlyFile append, taken under logLock. The
 * destructor clears the published instance only while it still points at this logger.
 */
#include "app/shared/AppLogger.h"

#include "app/shared/AppDataFolder.h"
#include "app/shared/AppendOnlyFile.h"

namespace zelvo
{
// Null until a logger is constructed; atomic because writeToLog() reads it from any thread.
std::atomic<AppLogger*> AppLogger::instance{nullptr};

namespace
{
// The bytes from offset from up to to; empty when the file cannot be opened, the range is empty or
// the position cannot be set.
juce::MemoryBlock bytesFrom (const juce::File& file, juce::int64 from, juce::int64 to)
{
    juce::MemoryBlock bytes;
    juce::FileInputStream in (file);

    if (in.openedOk() && to > from && in.setPosition (from))
        in.readIntoMemoryBlock (bytes, (size_t) (to - from));

    return bytes;
}

/** From the first line break on, so the kept part starts with a whole line; all of it when
    there is none. */
juce::MemoryBlock fromFirstLineBreak (const juce::MemoryBlock& bytes)
{
    const auto* data = static_cast<const char*> (bytes.getData());

    // Example: for "ab\ncd" the break is at 2, so "\ncd" is kept and the cut-off "ab" is dropped.
    for (size_t i = 0; i < bytes.getSize(); ++i)
        if (data[i] == '\n' || data[i] == '\r')
            return juce::MemoryBlock (data + i, bytes.getSize() - i);

    return bytes;
}
} // namespace

AppLogger::AppLogger (const juce::File& file)
    : logFile (file)
{
    // The file is trimmed before the header is added, so the new header is never cut away.
    trimFileSize (logFile, maxInitialFileSize);

    if (!logFile.exists())
        logFile.create(); // creates the folders

    // The framework's file-logger header, so logs of every version look alike.
    juce::String welcome;
    welcome << juce::newLine << juce::String::repeatedString ("*", 58) << juce::newLine << "Log initialized"
            << juce::newLine << "Log started: " << juce::Time::getCurrentTime().toString (true, true) << juce::newLine;
    logMessage (welcome);

    instance = this;
}

AppLogger::~AppLogger()
{
    auto* self = this;
    // Only a logger that is still the published one clears it, so a later logger's registration is
    // not undone.
    instance.compare_exchange_strong (self, nullptr);
}

void AppLogger::logMessage (const juce::String& message)
{
    const auto text = message + juce::newLine;
    // Threads of this process append one message at a time.
    const juce::ScopedLock sl (logLock);
    AppendOnlyFile::append (logFile, juce::MemoryBlock (text.toRawUTF8(), text.getNumBytesAsUTF8()));
}

void AppLogger::trimFileSize (const juce::File& file, juce::int64 maxSize)
{
    auto size = file.getSize();

    // Example: a 200 KiB log with maxSize 128 KiB keeps the bytes from offset 72 KiB on, starting
    // at the first line break among them.
    if (size <= maxSize)
        return;

    // The kept part goes to a temporary file that replaces the log only after every write
    // succeeded; each early return leaves the log as it was.
    juce::TemporaryFile temporary (file);

    {
        juce::FileOutputStream out (temporary.getFile());

        if (!out.openedOk())
            return;

        const auto kept = fromFirstLineBreak (bytesFrom (file, size - maxSize, size));
        out.write (kept.getData(), kept.getSize());

        // Another instance may have appended while the tail was copied: carry that over too.
        for (auto grown = file.getSize(); grown > size; grown = file.getSize())
        {
            const auto added = bytesFrom (file, size, grown);
            out.write (added.getData(), added.getSize());
            size = grown;
        }

        out.flush();

        if (out.getStatus().failed())
            return;
    }

    temporary.overwriteTargetFileWithTemporary();
}

juce::File AppLogger::defaultLogFile()
{
    return applicationDataFolder().getChildFile ("ZelvoAudio-log.txt");
}

juce::String logTimeText (juce::Time time)
{
    return time.toString (true, true, true, true);
}

void writeToLog (const juce::String& line)
{
    // Does nothing while no logger exists.
    if (auto* logger = AppLogger::instance.load())
        logger->logMessage (logTimeText (juce::Time::getCurrentTime()) + " " + line);
}
} // namespace zelvo

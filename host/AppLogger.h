#pragma once

#include <juce_core/juce_core.h>

#include <atomic>

namespace zelvo
{
/** The tool's log file, shared by every running instance: trimmed to its last 128 KiB when
    opened, then each message appended whole at the end of the file. Every append and the trim
    hold one lock beside the log (ZelvoAudio-log.txt.lock) that all instances share, so no line
    of any instance is lost or cut while another trims. While one exists, writeToLog() writes
    through it. */
class AppLogger final : public juce::Logger
{
public:
    /** Opens (and creates) the file and writes the header with "Log initialized". When that
        cannot be written, says so once on standard error (see getOpeningFailure) and goes on.
        lockWaitMs: how long each append and the trim wait for the lock. */
    explicit AppLogger (const juce::File& file, int lockWaitMs = maxLockWaitMs);
    ~AppLogger() override;

    /** Appends the message and a CR LF in one write. */
    void logMessage (const juce::String& message) override;

    /** Trims the log to its last maxInitialFileSize bytes while the tool runs (a station between
        chains), when the lock can be had at once; otherwise leaves it to the next time. */
    void trimWhileRunning();

    /** The line naming the log and why it could not be written when it was opened; empty when
        it was written. The front ends show it on their console. */
    const juce::String& getOpeningFailure() const noexcept { return openingFailure; }

    /** The size an existing log is trimmed to before the header is added. */
    static constexpr juce::int64 maxInitialFileSize = 128 * 1024;

    /** How long an append waits for another instance to let go of the lock: holders keep it
        for one write or one trim only. A lock not had in that time once is given up for the
        rest of the process (one line says so), so a holder that never lets go (a process
        stopped in a debugger) slows no line after it; appends go on without it, each still one
        whole write. A trim runs only when the lock can be had at once. */
    static constexpr int maxLockWaitMs = 2000;

    /** ZelvoAudio-log.txt in the application-data folder. */
    static juce::File defaultLogFile();

    /** The lock file beside the log that every append and the trim hold. */
    static juce::File lockFileFor (const juce::File& logFile);

private:
    friend void writeToLog (const juce::String&);
    friend void trimLogWhileRunning();

    /** Appends the bytes under the lock beside the log, or without it once it has been given up. */
    juce::Result appendUnderLock (const juce::MemoryBlock& bytes);
    static std::atomic<AppLogger*> instance;

    /** Keeps only the file's last maxSize bytes, from the first line break among them on; all
        of them when they hold none. Called with the lock held. */
    static void trimFileSize (const juce::File& file, juce::int64 maxSize);

    const juce::File logFile;
    const juce::File lockFile;
    const int lockWaitMs;
    std::atomic<bool> lockGivenUp{false};
    juce::String openingFailure;
    juce::CriticalSection logLock;
};

/** Appends "{date and time} {line}" to the log; does nothing when no AppLogger exists.
    Callable from any thread. */
void writeToLog (const juce::String& line);

/** Trims the log of the running tool between two pieces of work (see AppLogger::trimWhileRunning);
    nothing when no AppLogger exists. */
void trimLogWhileRunning();

/** The time text of a log line, e.g. "5 Mar 2024 9:07:03". */
juce::String logTimeText (juce::Time time);
} // namespace zelvo

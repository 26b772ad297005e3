#pragma once

#include <juce_core/juce_core.h>

#include <atomic>

namespace zelvo
{
/** The tool's log file, shared by every running instance: trimmed to its last 128 KiB when
    opened, then each message appended whole at the end of the file. While one exists,
    writeToLog() writes through it. */
class AppLogger final : public juce::Logger
{
public:
    /** Opens (and creates) the file and writes the header with "Log initialized". */
    explicit AppLogger (const juce::File& file);
    ~AppLogger() override;

    /** Appends the message and a CR LF in one write. */
    void logMessage (const juce::String& message) override;

    /** The size an existing log is trimmed to before the header is added. */
    static constexpr juce::int64 maxInitialFileSize = 128 * 1024;

    /** ZelvoAudio-log.txt in the application-data folder. */
    static juce::File defaultLogFile();

    /** Keeps only the file's last maxSize bytes, from the first line break among them on; all
        of them when they hold none. Lines other instances append meanwhile are carried over. */
    static void trimFileSize (const juce::File& file, juce::int64 maxSize);

private:
    friend void writeToLog (const juce::String&);
    static std::atomic<AppLogger*> instance;

    const juce::File logFile;
    juce::CriticalSection logLock;
};

/** Appends "{date and time} {line}" to the log; does nothing when no AppLogger exists.
    Callable from any thread. */
void writeToLog (const juce::String& line);

/** The time text of a log line, e.g. "5 Mar 2024 9:07:03". */
juce::String logTimeText (juce::Time time);
} // namespace zelvo

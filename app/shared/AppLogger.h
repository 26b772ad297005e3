#pragma once

#include <juce_core/juce_core.h>

#include <atomic>

/** The tool's log file: the framework's file logger, trimmed to its last 128 KiB when opened.
    While one exists, writeToLog() writes through it. */
class AppLogger final : public juce::FileLogger
{
public:
    /** Opens (and creates) the file and writes the framework's header with "Log initialized". */
    explicit AppLogger (const juce::File& file);
    ~AppLogger() override;

    void logMessage (const juce::String& message) override;

    /** The size an existing log is trimmed to before the header is added. */
    static constexpr juce::int64 maxInitialFileSize = 128 * 1024;

    /** ZelvoAudio-log.txt in the application-data folder. */
    static juce::File defaultLogFile();

private:
    friend void writeToLog (const juce::String&);
    static std::atomic<AppLogger*> instance;
};

/** Appends "{date and time} {line}" to the log; does nothing when no AppLogger exists.
    Callable from any thread. */
void writeToLog (const juce::String& line);

/** The time text of a log line, e.g. "5 Mar 2024 9:07:03". */
juce::String logTimeText (juce::Time time);

#include "app/shared/AppLogger.h"

#include "app/shared/AppDataFolder.h"

std::atomic<AppLogger*> AppLogger::instance{nullptr};

AppLogger::AppLogger (const juce::File& file)
    : juce::FileLogger (file, "Log initialized", maxInitialFileSize)
{
    instance = this;
}

AppLogger::~AppLogger()
{
    auto* self = this;
    instance.compare_exchange_strong (self, nullptr);
}

void AppLogger::logMessage (const juce::String& message)
{
    juce::FileLogger::logMessage (message);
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
    if (auto* logger = AppLogger::instance.load())
        logger->logMessage (logTimeText (juce::Time::getCurrentTime()) + " " + line);
}

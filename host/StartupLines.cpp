/*
 * Builds the startup lines, naming the operating system and the user's language.
 */
#include "host/StartupLines.h"

#include <utility>

namespace zelvo
{
juce::String operatingSystemLine (juce::SystemStats::OperatingSystemType type, const juce::String& systemName)
{
    using OS = juce::SystemStats;

    const std::pair<OS::OperatingSystemType, const char*> windowsNames[] = {
        {OS::Win2000, "Windows 2000"}, {OS::WinXP, "Windows XP"},       {OS::WinVista, "Windows Vista"},
        {OS::Windows7, "Windows 7"},   {OS::Windows8_0, "Windows 8.0"}, {OS::Windows8_1, "Windows 8.1"},
        {OS::Windows10, "Windows 10"}, {OS::Windows11, "Windows 11"},
    };

    // A listed Windows type gives its name; any other Windows type, or an empty system name, gives
    // "Unknown OS", and every other system keeps the framework's name for it.
    for (const auto& [windowsType, name] : windowsNames)
        if (type == windowsType)
            return name;

    // "Unknown OS" on a system the framework names would be wrong information in a support log.
    if ((type & OS::Windows) != 0 || systemName.isEmpty())
        return "Unknown OS";

    return systemName;
}

juce::String userLanguageLine (const juce::String& language)
{
    // An empty language becomes "UserLanguage en"; "de" gives "UserLanguage de".
    return "UserLanguage " + (language.isEmpty() ? juce::String ("en") : language);
}

juce::StringArray startupLines()
{
    // The display language is written as the framework gives it, with no fallback for empty text.
    return {
        juce::String (JUCE_APPLICATION_NAME_STRING) + " " + JUCE_APPLICATION_VERSION_STRING,
        operatingSystemLine (juce::SystemStats::getOperatingSystemType(), juce::SystemStats::getOperatingSystemName()),
        "64bit", userLanguageLine (juce::SystemStats::getUserLanguage()),
        "DisplayLanguage " + juce::SystemStats::getDisplayLanguage()};
}
} // namespace zelvo

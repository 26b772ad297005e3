#pragma once

#include <juce_core/juce_core.h>

namespace zelvo
{
/** The lines the application writes to the log when it starts, in their order: name and
    version, operating system, "64bit", user language, display language. */
juce::StringArray startupLines();

/** The operating-system line: the Windows names by version, "Unknown OS" for other Windows
    versions, and the framework's own name of any system that is not Windows. */
juce::String operatingSystemLine (juce::SystemStats::OperatingSystemType type, const juce::String& systemName);

/** "UserLanguage {language}", with "en" when the system gives no language. */
juce::String userLanguageLine (const juce::String& language);
} // namespace zelvo

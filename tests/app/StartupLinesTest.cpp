/*
 * Checks the five lines the tool prints at startup: name with version, operating system, bitness,
 * user language and display language, in that order. operatingSystemLine takes the type and the
 * framework's name separately, so the table can test systems other than the current one.
 * userLanguageLine is checked for its fallback.
 */
#include "host/StartupLines.h"

#include <gtest/gtest.h>

namespace zelvo
{
TEST (StartupLines, NameVersionThenSystemThenBitnessThenLanguages)
{
    const auto lines = startupLines();

    ASSERT_EQ (lines.size(), 5);
    EXPECT_EQ (lines[0], "Zelvo Update Tool " JUCE_APPLICATION_VERSION_STRING);
    EXPECT_EQ (lines[1], operatingSystemLine (juce::SystemStats::getOperatingSystemType(),
                                              juce::SystemStats::getOperatingSystemName()));
    // The expected text is fixed, so this passes only for a 64-bit build.
    EXPECT_EQ (lines[2], "64bit");
    EXPECT_TRUE (lines[3].startsWith ("UserLanguage "));
    EXPECT_GT (lines[3].length(), juce::String ("UserLanguage ").length());
    EXPECT_EQ (lines[4], "DisplayLanguage " + juce::SystemStats::getDisplayLanguage());
}

TEST (StartupLines, OperatingSystemNames)
{
    using OS = juce::SystemStats;
    // A Windows-family value outside the listed ones, with the bare name "Windows", must give
    // Unknown OS, as must UnknownOS with an empty name.
    const struct
    {
        OS::OperatingSystemType type;
        const char* frameworkName;
        const char* expected;
    } cases[] = {
        {OS::Win2000, "Windows 2000", "Windows 2000"},
        {OS::WinXP, "Windows XP", "Windows XP"},
        {OS::WinVista, "Windows Vista", "Windows Vista"},
        {OS::Windows7, "Windows 7", "Windows 7"},
        {OS::Windows8_0, "Windows 8.0", "Windows 8.0"},
        {OS::Windows8_1, "Windows 8.1", "Windows 8.1"},
        {OS::Windows10, "Windows 10", "Windows 10"},
        {OS::Windows11, "Windows 11", "Windows 11"},
        {(OS::OperatingSystemType) (OS::Windows | 12), "Windows", "Unknown OS"},
        {OS::Linux, "Linux", "Linux"},
        {OS::MacOS_13, "Mac OSX 13", "Mac OSX 13"},
        {OS::UnknownOS, "", "Unknown OS"},
    };

    for (const auto& c : cases)
        EXPECT_EQ (operatingSystemLine (c.type, c.frameworkName), c.expected) << c.frameworkName;
}

TEST (StartupLines, UserLanguageFallsBackToEnglish)
{
    // An empty language code falls back to en.
    EXPECT_EQ (userLanguageLine (""), "UserLanguage en");
    EXPECT_EQ (userLanguageLine ("de"), "UserLanguage de");
}
} // namespace zelvo

/*
 * Finds the user's locale name from the system and reduces it to a language code of two or three
 * lowercase letters.
 */
#include "host/SystemLanguage.h"

#if JUCE_WINDOWS
#include <windows.h>
#endif

namespace zelvo
{
namespace
{
juce::String localeNameOfThisUser()
{
#if JUCE_WINDOWS
    wchar_t name[LOCALE_NAME_MAX_LENGTH] = {};

    // The interface language id is turned into a locale name such as "nl-BE"; a zero length means
    // none, which later gives "en".
    if (LCIDToLocaleName (MAKELCID (GetUserDefaultUILanguage(), SORT_DEFAULT), name, LOCALE_NAME_MAX_LENGTH, 0) > 0)
        return juce::String (name);

    return {};
#else
    // Checked in the order POSIX gives them precedence, so LC_ALL outranks LANG.
    for (const auto* variable : {"LC_ALL", "LC_MESSAGES", "LANG"})
    {
        const auto value = juce::SystemStats::getEnvironmentVariable (variable, {});

        if (value.isNotEmpty())
            return value;
    }

    return {};
#endif
}
} // namespace

juce::String languageOfLocaleName (const juce::String& localeName)
{
    // Cut at the first separator of each kind in turn, then lowered: "PT_br.utf8" becomes "PT",
    // then "pt".
    const auto language = localeName.upToFirstOccurrenceOf ("_", false, false)
                              .upToFirstOccurrenceOf ("-", false, false)
                              .upToFirstOccurrenceOf (".", false, false)
                              .upToFirstOccurrenceOf ("@", false, false)
                              .toLowerCase();
    const bool lettersOnly = language.containsOnly ("abcdefghijklmnopqrstuvwxyz");

    // "C" and "POSIX" are no language: too short or too long for a code.
    if (language.length() < 2 || language.length() > 3 || !lettersOnly)
        return "en";

    return language;
}

juce::String systemLanguageCode()
{
    return languageOfLocaleName (localeNameOfThisUser());
}
} // namespace zelvo

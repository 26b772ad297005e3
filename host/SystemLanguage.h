#pragma once

#include <juce_core/juce_core.h>

namespace zelvo
{
/** The two-letter code of the language this computer's user works in ("de"), "en" when it
    names none. On Linux: the first non-empty of LC_ALL, LC_MESSAGES and LANG, read as text (the
    framework's own query gives nothing when that locale is not generated, and a language's name
    rather than its code when it is); on Windows: the user's interface language. */
juce::String systemLanguageCode();

/** The language code of a locale name as the environment or Windows gives it: "de_DE.UTF-8",
    "fr_FR@euro", "nl-BE" and "it" give "de", "fr", "nl", "it"; "C", "POSIX", "C.UTF-8", empty
    text and anything that does not start with two or three letters give "en". */
juce::String languageOfLocaleName (const juce::String& localeName);
} // namespace zelvo

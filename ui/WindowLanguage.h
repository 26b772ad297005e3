#pragma once

#include "core/Console.h"
#include "core/SettingsStore.h"

#include <juce_core/juce_core.h>

#include <memory>
#include <vector>

namespace zelvo
{
/** The settings key of the window's language: a two-letter code ("de"); absent or empty means
    the system's language. */
constexpr const char* languageSettingKey = "UI_LANGUAGE";

/** A language the tests speak and Settings does not offer: every text marked and lengthened
    (see pseudoTranslation). */
constexpr const char* pseudoLanguageCode = "qps";

/** One line of the Settings view's language chooser: a code (empty for Automatic) and the
    language's name in that language. */
struct LanguageOption
{
    juce::String code;
    juce::String name;
};

/** The translations built into the tool, as "code.txt" names ("de.txt"), and the text of one. */
juce::StringArray builtInTranslationFiles();
juce::String builtInTranslation (const juce::String& code);

/** Where a translation file dropped in by the user lives: "{code}.txt" in the "translations"
    folder beside the log. Such a file adds a language, or overrides texts of a built-in one. */
juce::File addedTranslationsFolder();

/** English, every built-in language and every added one, each named in its own language and
    sorted by code after English; Automatic (empty code) is not among them. */
std::vector<LanguageOption> languagesSpoken (const juce::File& addedFolder);

/** True for English, the pseudo-language and every language in languagesSpoken. */
bool speaksLanguage (const juce::String& code, const juce::File& addedFolder);

/** The language the window speaks for a setting: the setting's language when the tool speaks
    it, else the system's when it speaks that, else English. */
juce::String languageToSpeak (const juce::String& setting, const juce::String& systemCode,
                              const juce::File& addedFolder);

/** The translation of a language: the added file's texts first, the built-in file's for the
    rest; every text of the built-in files made pseudo for the pseudo-language; none for English
    (every text is then the English template itself). */
std::unique_ptr<juce::LocalisedStrings> translationFor (const juce::String& code, const juce::File& addedFolder);

/** Makes the framework's lookup speak the language, for every text looked up from now on. */
void speakLanguage (const juce::String& code, const juce::File& addedFolder);

/** Makes the window speak the language of its setting, or the system's for Automatic, and
    returns that language's code. A setting that names no language the tool speaks counts as
    Automatic, and a console line says so. */
juce::String speakChosenLanguage (SettingsStore& settings, Console& console);

/** The pseudo-language's text: each line wrapped in "[!" and "!]", its letters accented and
    lengthened with "~" by at least 40 %, named places ("{model}") kept as they are. */
juce::String pseudoTranslation (const juce::String& english);
} // namespace zelvo

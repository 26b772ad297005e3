/*
 * Checks how the window's language is chosen and loaded. languageOfLocaleName reduces a locale
 * name to a language code, and systemLanguageCode reads that code from the first set locale
 * variable. languageToSpeak picks the setting first, then the system language, then English, and
 * translationFor joins the built-in texts with files from a folder. AddedFolder gives each test
 * its own temporary folder of "<code>.txt" files, and translated falls back to the English text
 * when no translation comes back. The final test resets juce's current mappings so later tests
 * translate nothing.
 */
#include "ui/WindowLanguage.h"
#include "host/SystemLanguage.h"
#include "tests/ScopedEnvironmentVariable.h"
#include "tests/TemporaryHome.h"

#include <gtest/gtest.h>

namespace zelvo
{
namespace
{
/** A folder of added translation files, gone with the object. */
struct AddedFolder
{
    // folder is initialised before this body runs, so the unique temporary path already exists as
    // a name here and only has to be made a directory before add can write into it.
    AddedFolder() { folder.createDirectory(); }
    // Removing the whole tree also removes every file add wrote, so no test's translations reach
    // another test.
    ~AddedFolder() { folder.deleteRecursively(); }

    void add (const juce::String& code, const juce::String& text)
    {
        // The file name is the code plus ".txt", so add ("pl", ...) writes pl.txt. As the tests
        // use it, the text's "language:" line gives the offered name and each quoted pair maps an
        // English text to its translation.
        folder.getChildFile (code + ".txt").replaceWithText (text);
    }

    const juce::File folder = juce::File::createTempFile ("translations");
};

// translationFor may return null. The English text is then returned unchanged, so a language
// without a translation can be compared directly with English.
juce::String translated (const juce::String& code, const juce::File& folder, const juce::String& english)
{
    const auto translation = translationFor (code, folder);
    return translation != nullptr ? translation->translate (english) : english;
}
} // namespace

// The letters before '_', '-', '.' or '@' give the code, so "de_DE.UTF-8" gives "de". C, POSIX, an
// empty name, digits and a Windows-style name all give "en" rather than a guess.
TEST (SystemLanguage, TheLanguageOfALocaleNameIsItsCode)
{
    const std::pair<const char*, const char*> cases[] = {
        {"de_DE.UTF-8", "de"},
        {"fr_FR@euro", "fr"},
        {"nl-BE", "nl"},
        {"it", "it"},
        {"es_ES", "es"},
        {"C", "en"},
        {"POSIX", "en"},
        {"C.UTF-8", "en"},
        {"", "en"},
        {"1234", "en"},
        {"German_Germany.1252", "en"}, // a Windows name, not a code: English rather than a guess
    };

    // Streaming the name tags a failure with the locale name that caused it.
    for (const auto& [name, code] : cases)
        EXPECT_EQ (languageOfLocaleName (name), code) << name;
}

#if !JUCE_WINDOWS
// The cases fix the order LC_ALL, then LC_MESSAGES, then LANG. A nullopt value means unset and an
// empty value counts as unset. A "C" found first still gives English, even though LC_MESSAGES
// names German.
TEST (SystemLanguage, TheFirstSetLocaleVariableDecides)
{
    struct Case
    {
        std::optional<juce::String> all, messages, lang;
        const char* code;
    };

    const Case cases[] = {
        {"fr_FR.UTF-8", "de_DE.UTF-8", "it_IT.UTF-8", "fr"},
        {"", "de_DE.UTF-8", "it_IT.UTF-8", "de"}, // an empty one counts as not set
        {std::nullopt, std::nullopt, "nl_NL.UTF-8", "nl"},
        {std::nullopt, std::nullopt, std::nullopt, "en"},
        {"C", "de_DE.UTF-8", std::nullopt, "en"},
    };

    for (const auto& c : cases)
    {
        // The three objects live for one pass of the loop only, so each case's environment is made
        // from its own three values.
        const ScopedEnvironmentVariable all ("LC_ALL", c.all), messages ("LC_MESSAGES", c.messages),
            lang ("LANG", c.lang);
        EXPECT_EQ (systemLanguageCode(), c.code) << c.code;
    }
}
#endif

TEST (WindowLanguage, EveryBuiltInLanguageIsOfferedByItsOwnName)
{
    // An empty added folder, so only the built-in languages can be offered, in the order the
    // expected string lists them.
    const AddedFolder none;
    juce::StringArray offered;

    for (const auto& [code, name] : languagesSpoken (none.folder))
        offered.add (code + " " + name);

    // CharPointer_UTF8 makes the accented names compare as decoded text rather than as raw chars.
    EXPECT_EQ (offered.joinIntoString (", "),
               juce::String (juce::CharPointer_UTF8 ("en English, de Deutsch, es Espa\xc3\xb1ol, fr Fran\xc3\xa7"
                                                     "ais, it Italiano, nl Nederlands")));
}

TEST (WindowLanguage, TheSettingDecidesThenTheSystemThenEnglish)
{
    AddedFolder added;
    // Polish is known only through this file, so the "pl" cases show that an added file counts as
    // a language.
    added.add ("pl", "language: Polski\n\"Settings\" = \"Ustawienia\"\n");

    struct Case
    {
        const char* setting;
        const char* system;
        const char* spoken;
    };

    // Traced: "fr" beats system "de"; an empty setting falls to the system; system "pt" has no
    // translation and gives "en"; unknown "xx" is skipped; an explicit "en" beats "de"; "qps" is
    // kept as set; upper-case "DE" is not taken as "de" and falls through to "nl".
    const Case cases[] = {
        {"fr", "de", "fr"}, {"", "de", "de"}, {"", "pt", "en"},     {"xx", "it", "it"}, {"en", "de", "en"},
        {"pl", "de", "pl"}, {"", "pl", "pl"}, {"qps", "de", "qps"}, {"DE", "nl", "nl"},
    };

    for (const auto& c : cases)
        EXPECT_EQ (languageToSpeak (c.setting, c.system, added.folder), c.spoken) << c.setting << " " << c.system;
}

TEST (WindowLanguage, AnAddedFileAddsALanguageOrWinsOverSomeTextsOfABuiltInOne)
{
    AddedFolder added;
    added.add ("pl", "language: Polski\n\"Settings\" = \"Ustawienia\"\n");
    added.add ("de", "language: Deutsch\n\"Settings\" = \"Meine Einstellungen\"\n");
    // An empty File means no added folder, so this is German from the built-in texts alone.
    const auto builtInGerman = translated ("de", juce::File(), "Devices");

    // If built-in German lacked "Devices", the last German comparison would pass without proving
    // anything.
    EXPECT_NE (builtInGerman, "Devices");
    EXPECT_EQ (translated ("pl", added.folder, "Settings"), "Ustawienia");
    EXPECT_EQ (translated ("pl", added.folder, "Devices"), "Devices"); // a text it lacks stays English
    // The added German file replaces only the texts it names; "Devices" still comes from the
    // built-in German.
    EXPECT_EQ (translated ("de", added.folder, "Settings"), "Meine Einstellungen");
    EXPECT_EQ (translated ("de", added.folder, "Devices"), builtInGerman);
    EXPECT_EQ (translated ("en", added.folder, "Settings"), "Settings");

    bool polishOffered = false;

    // The offered name comes from the added file's "language:" line.
    for (const auto& [code, name] : languagesSpoken (added.folder))
        polishOffered = polishOffered || (code == "pl" && name == "Polski");

    EXPECT_TRUE (polishOffered);
}

TEST (WindowLanguage, ThePseudoLanguageMarksAndLengthensEveryLineAndKeepsItsPlaces)
{
    const juce::String english ("Send system report\nto {model} at {position}\n\nOK");
    const auto pseudo = pseudoTranslation (english);

    juce::StringArray englishLines, pseudoLines;
    englishLines.addTokens (english, "\n", {});
    pseudoLines.addTokens (pseudo, "\n", {});
    ASSERT_EQ (pseudoLines.size(), englishLines.size()) << pseudo;

    for (int i = 0; i < pseudoLines.size(); ++i)
    {
        if (englishLines[i].isEmpty())
        {
            EXPECT_TRUE (pseudoLines[i].isEmpty());
            continue;
        }

        EXPECT_TRUE (pseudoLines[i].startsWith ("[!") && pseudoLines[i].endsWith ("!]")) << pseudoLines[i];
        // Subtracting 4 drops the "[!" and "!]" markers. "Send system report" has 18 characters,
        // so its pseudo line needs at least 18 * 14 / 10 = 25 characters between them.
        EXPECT_GE (pseudoLines[i].length() - 4, englishLines[i].length() * 14 / 10) << pseudoLines[i];
    }

    EXPECT_TRUE (pseudo.contains ("{model}") && pseudo.contains ("{position}")) << pseudo;
    EXPECT_NE (pseudo.indexOfChar (0xe0), -1) << pseudo; // accented

    for (const auto letter : pseudo)
        EXPECT_LT ((int) letter, 0x100) << pseudo; // Latin-1, drawn by any font
}

TEST (WindowLanguage, ThePseudoLanguageHasEveryTextOfTheBuiltInFiles)
{
    const auto pseudo = translationFor (pseudoLanguageCode, juce::File());
    ASSERT_NE (pseudo, nullptr);
    // The keys of the built-in German texts are English source texts. More than 50 of them keeps
    // the loop from passing on an almost empty set.
    const auto german = juce::LocalisedStrings (builtInTranslation ("de"), false).getMappings().getAllKeys();

    EXPECT_GT (german.size(), 50);

    for (const auto& key : german)
        EXPECT_EQ (pseudo->translate (key), pseudoTranslation (key)) << key;
}

#if !JUCE_WINDOWS
// The system's language comes from the environment here, from the user's settings on Windows.
TEST (WindowLanguage, AnUnknownSettingCountsAsAutomaticAndIsSaid)
{
    const TemporaryHome home;
    // LC_ALL makes the system language Italian, which the unknown setting falls back to.
    const ScopedEnvironmentVariable all ("LC_ALL", juce::String ("it_IT.UTF-8"));
    InMemorySettings settings;
    CapturedConsole console;

    // An unknown value gives the system's "it", writes one console line naming the value, and
    // installs the Italian mappings globally.
    settings.values[languageSettingKey] = "klingon";
    EXPECT_EQ (speakChosenLanguage (settings, console), "it");
    EXPECT_EQ (console.getLines().joinIntoString ("|"),
               "UI_LANGUAGE \"klingon\" names no language of this tool: the window follows the system's language");
    EXPECT_EQ (juce::translate ("Settings"), translated ("it", juce::File(), "Settings"));

    console.clear();
    settings.values[languageSettingKey] = "de";
    EXPECT_EQ (speakChosenLanguage (settings, console), "de");
    // A known setting writes nothing to the console.
    EXPECT_TRUE (console.getLines().isEmpty());

    settings.values[languageSettingKey] = "en";
    speakChosenLanguage (settings, console);
    EXPECT_EQ (juce::translate ("Settings"), "Settings");
    // speakChosenLanguage leaves its mappings installed, so clearing them keeps juce::translate
    // from changing the texts of later tests.
    juce::LocalisedStrings::setCurrentMappings (nullptr);
}
#endif
} // namespace zelvo

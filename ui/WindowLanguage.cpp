/*
 * Finds the languages the window can speak and installs the framework's translation for one of
 * them. Built-in translations come from the compiled resource table; files the user puts in the
 * translations folder add languages, or override built-in texts through a fallback.
 * languageToSpeak tries the setting, then the system's code, then English, and speakLanguage makes
 * the result the framework's current mappings. The pseudo-language is generated from the keys of
 * the built-in "de" file.
 */
#include "ui/WindowLanguage.h"

#include "host/AppDataFolder.h"
#include "host/SystemLanguage.h"

#include <TranslationData.h>

#include <algorithm>

namespace zelvo
{
namespace
{
constexpr const char* english = "en";

juce::File addedFileOf (const juce::String& code, const juce::File& addedFolder)
{
    return addedFolder.getChildFile (code + ".txt");
}

/** A language code is two or three lower-case letters: nothing else names a file. */
bool isLanguageCode (const juce::String& code)
{
    // Upper case, digits, hyphens, dots and slashes never pass ("EN", "pt-br", "../x" are
    // rejected), so a code built into a file name stays inside the folder.
    return code.length() >= 2 && code.length() <= 3 && code.containsOnly ("abcdefghijklmnopqrstuvwxyz");
}

juce::String nameInFile (const juce::String& fileText)
{
    // The name comes from the file's "language:" line; a text without one gives an empty name,
    // which languagesSpoken then leaves out.
    return juce::LocalisedStrings (fileText, false).getLanguageName();
}

juce::String accented (juce::juce_wchar letter)
{
    // Latin-1 letters only, so every font the framework may pick draws them.
    static const juce::String plain ("aeiouycnAEIOUYCN"),
        marked (juce::CharPointer_UTF8 ("\xc3\xa0\xc3\xa9\xc3\xae\xc3\xb5\xc3\xbc\xc3\xbd\xc3\xa7\xc3\xb1\xc3\x80\xc3"
                                        "\x89\xc3\x8e\xc3\x95\xc3\x9c\xc3\x9d\xc3\x87\xc3\x91"));
    // Positions pair up: the letter at an index of plain becomes the character at the same index
    // of marked; anything else, digits and punctuation included, is kept.
    const auto at = plain.indexOfChar (letter);
    return juce::String::charToString (at >= 0 ? marked[at] : letter);
}

/** The text as a quoted string of a translation file, which reads \" \n \r \t back. */
juce::String quotedForFile (const juce::String& text)
{
    return "\"" + text.replace ("\"", "\\\"").replace ("\n", "\\n").replace ("\r", "\\r").replace ("\t", "\\t") + "\"";
}

juce::String pseudoLine (const juce::String& line)
{
    juce::String body;
    bool inPlace = false;

    for (const auto letter : line)
    {
        // inPlace turns on at '{' and stays on until a '}'; the closing brace is copied by the
        // second test below, so "{model}" passes through whole.
        inPlace = letter == '{' || (inPlace && letter != '}');
        body << (inPlace || letter == '}' ? juce::String::charToString (letter) : accented (letter));
    }

    // The space before the tildes counts as one extra character, hence extra - 1 tildes. A
    // 10-character line gives (20 + 4) / 5 = 4: a space and 3 tildes; a 1-character line gives 1,
    // and jmax still adds one tilde.
    const auto extra = (line.length() * 2 + 4) / 5; // 40 %, rounded up
    return "[!" + body + " " + juce::String::repeatedString ("~", juce::jmax (1, extra - 1)) + "!]";
}
} // namespace

juce::StringArray builtInTranslationFiles()
{
    juce::StringArray files;

    for (int i = 0; i < TranslationData::namedResourceListSize; ++i)
        files.add (TranslationData::originalFilenames[i]);

    return files;
}

juce::String builtInTranslation (const juce::String& code)
{
    for (int i = 0; i < TranslationData::namedResourceListSize; ++i)
    {
        // An unknown code matches no name and gets an empty text.
        if (juce::String (TranslationData::originalFilenames[i]) == code + ".txt")
        {
            int size = 0;
            const auto* data = TranslationData::getNamedResource (TranslationData::namedResourceList[i], size);
            return juce::String::fromUTF8 (data, size);
        }
    }

    return {};
}

juce::File addedTranslationsFolder()
{
    return applicationDataFolder().getChildFile ("translations");
}

std::vector<LanguageOption> languagesSpoken (const juce::File& addedFolder)
{
    std::vector<LanguageOption> languages;

    const auto add = [&languages] (const juce::String& code, const juce::String& name)
    {
        const bool known = std::any_of (languages.begin(), languages.end(),
                                        [&code] (const LanguageOption& option) { return option.code == code; });

        // The first entry for a code wins: built-ins are added before added files, so an added
        // file for a built-in language keeps the built-in name.
        if (!known && name.isNotEmpty())
            languages.push_back ({code, name});
    };

    for (const auto& file : builtInTranslationFiles())
    {
        const auto code = file.upToLastOccurrenceOf (".txt", false, false);
        add (code, nameInFile (builtInTranslation (code)));
    }

    for (const auto& file : addedFolder.findChildFiles (juce::File::findFiles, false, "*.txt"))
    {
        const auto code = file.getFileNameWithoutExtension();

        // English and the pseudo-language are never listed from files: English is put first below,
        // and the pseudo-language is not offered.
        if (isLanguageCode (code) && code != english && code != pseudoLanguageCode)
            add (code, nameInFile (file.loadFileAsString()));
    }

    std::sort (languages.begin(), languages.end(),
               [] (const LanguageOption& a, const LanguageOption& b) { return a.code < b.code; });
    languages.insert (languages.begin(), {english, "English"});
    return languages;
}

bool speaksLanguage (const juce::String& code, const juce::File& addedFolder)
{
    if (code == pseudoLanguageCode)
        return true;

    // Rebuilds the whole list, reading every translation file, on each call.
    const auto languages = languagesSpoken (addedFolder);
    return std::any_of (languages.begin(), languages.end(),
                        [&code] (const LanguageOption& option) { return option.code == code; });
}

juce::String languageToSpeak (const juce::String& setting, const juce::String& systemCode,
                              const juce::File& addedFolder)
{
    // Example: setting "fr" that is not spoken and system "de" that is gives "de"; when neither is
    // spoken, or both are empty, the result is English.
    for (const auto& code : {setting, systemCode})
        if (code.isNotEmpty() && speaksLanguage (code, addedFolder))
            return code;

    return english;
}

std::unique_ptr<juce::LocalisedStrings> translationFor (const juce::String& code, const juce::File& addedFolder)
{
    // A null translation leaves no mappings, so every looked-up text stays the English template.
    if (code == english || !isLanguageCode (code))
        return nullptr;

    if (code == pseudoLanguageCode)
    {
        // Every text of a built-in file, so the pseudo-language has exactly the texts a real one has.
        juce::String pseudoFile ("language: Pseudo\n");
        const auto keys = juce::LocalisedStrings (builtInTranslation ("de"), false).getMappings().getAllKeys();

        for (const auto& key : keys)
            pseudoFile << quotedForFile (key) << " = " << quotedForFile (pseudoTranslation (key)) << "\n";

        return std::make_unique<juce::LocalisedStrings> (pseudoFile, false);
    }

    // A code with no built-in file gets an empty fallback, so an added-only language takes every
    // text from its added file.
    auto builtIn = std::make_unique<juce::LocalisedStrings> (builtInTranslation (code), false);
    const auto added = addedFileOf (code, addedFolder);

    if (!added.existsAsFile())
        return builtIn;

    auto translation = std::make_unique<juce::LocalisedStrings> (added.loadFileAsString(), false);
    // The added translation owns the built-in one from here; texts missing from the added file are
    // looked up there.
    translation->setFallback (builtIn.release());
    return translation;
}

void speakLanguage (const juce::String& code, const juce::File& addedFolder)
{
    // release() hands ownership to the framework, which replaces the previous mappings.
    juce::LocalisedStrings::setCurrentMappings (translationFor (code, addedFolder).release());
}

juce::String speakChosenLanguage (SettingsStore& settings, Console& console)
{
    const auto folder = addedTranslationsFolder();
    auto setting = settings.getSetting (languageSettingKey);

    if (setting.isNotEmpty() && !speaksLanguage (setting, folder))
    {
        console.printToConsole (juce::String (languageSettingKey) + " " + setting.quoted() +
                                " names no language of this tool: the window follows the system's language");
        // The unknown setting counts as Automatic for this start only.
        setting = {};
    }

    const auto code = languageToSpeak (setting, systemLanguageCode(), folder);
    speakLanguage (code, folder);
    return code;
}

juce::String pseudoTranslation (const juce::String& english)
{
    juce::String pseudo;
    int lineStart = 0;

    for (;;)
    {
        // Each line gets its own brackets and empty lines stay empty: "A\n\nB" gives two wrapped
        // lines around an empty one. For "ab" extra is (4 + 4) / 5 = 1, so the line ends in "
        // ~!]".
        const auto lineEnd = english.indexOfChar (lineStart, '\n');
        const auto line = english.substring (lineStart, lineEnd < 0 ? english.length() : lineEnd);
        pseudo << (line.isNotEmpty() ? pseudoLine (line) : line);

        if (lineEnd < 0)
            return pseudo;

        pseudo << "\n";
        lineStart = lineEnd + 1;
    }
}
} // namespace zelvo

#pragma once

#include <juce_core/juce_core.h>

#include <functional>
#include <initializer_list>
#include <utility>

namespace zelvo
{
/** Gives the text to show for an English template: the template itself where the log, the
    console or the command line will read it, the window's language where the window shows it.
    Every template is a literal in the code, marked with the framework's TRANS (looked up where
    it stands) or NEEDS_TRANS (looked up later, through one of these), so the list of texts to
    translate can be read from the sources. */
using TextLookup = std::function<juce::String (const juce::String& englishTemplate)>;

/** The template as it stands: English, for the log, the console and the command line. */
juce::String asEnglish (const juce::String& englishTemplate);

/** The template in the window's language: the framework's current translation of it, or the
    template itself where there is none. */
juce::String inWindowLanguage (const juce::String& englishTemplate);

/** A named place of a template ("position" for "{position}") and the value that fills it. */
using TextPlace = std::pair<const char*, juce::String>;

/** The text with every "{name}" of the given places replaced by its value, in one pass: a value
    that itself holds braces is never filled again. Places are filled after the lookup, so a
    translation may put them in any order; a brace that names no given place stays as it is. */
juce::String fillTemplate (const juce::String& text, std::initializer_list<TextPlace> places);

/** Looks the template up and fills its places: the one way a text with values is built. */
juce::String textOf (const TextLookup& lookup, const juce::String& englishTemplate,
                     std::initializer_list<TextPlace> places = {});
} // namespace zelvo

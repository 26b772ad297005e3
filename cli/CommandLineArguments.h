#pragma once

#include <juce_core/juce_core.h>

#include <optional>
#include <set>

namespace zelvo
{
/** The arguments after the program's name, as the user gave them. */
struct CommandLineArguments
{
    juce::StringArray words;

    /** The places in words of arguments that were not valid UTF-8 and were read as Latin-1
        (one character per byte): right for a name typed on a Latin-1 terminal, wrong for a port
        or a file name, which the parse refuses then. */
    std::set<int> readAsLatin1;
};

/** On Windows they are taken from the wide command line: argv holds them in the ANSI code page,
    which would garble a path such as a folder named "Jürgen". */
CommandLineArguments commandLineArguments (int argc, char* argv[]);

/** The text of a zero-terminated argument when it is valid UTF-8 (no overlong form, no
    surrogate, nothing above U+10FFFF); none otherwise. */
std::optional<juce::String> utf8Argument (const char* bytes);

/** The argument with each byte taken as one Latin-1 character. */
juce::String latin1Argument (const char* bytes);
} // namespace zelvo

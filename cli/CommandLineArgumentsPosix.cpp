/*
 * Collects the arguments after the program name, each decoded as UTF-8 when valid and otherwise
 * read one byte per character.
 */
#include "cli/CommandLineArguments.h"

namespace zelvo
{
CommandLineArguments commandLineArguments (int argc, char* argv[])
{
    CommandLineArguments arguments;

    for (int i = 1; i < argc; ++i)
    {
        if (auto text = utf8Argument (argv[i]))
            arguments.words.add (*text);
        else
        {
            // Recorded before the add, so it is the new word's index.
            arguments.readAsLatin1.insert (arguments.words.size());
            arguments.words.add (latin1Argument (argv[i]));
        }
    }

    return arguments;
}
} // namespace zelvo

/*
 * Takes the arguments from the wide command line, skipping the program name; argc and argv are
 * ignored and readAsLatin1 stays empty.
 */
#include "cli/CommandLineArguments.h"

#include <windows.h>

#include <shellapi.h>

namespace zelvo
{
CommandLineArguments commandLineArguments (int, char*[])
{
    CommandLineArguments arguments;
    int count = 0;

    // When the split fails, no words are returned.
    if (auto** wide = ::CommandLineToArgvW (::GetCommandLineW(), &count))
    {
        for (int i = 1; i < count; ++i)
            arguments.words.add (juce::String (wide[i]));

        ::LocalFree (wide);
    }

    return arguments;
}
} // namespace zelvo

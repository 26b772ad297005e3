#pragma once

#include <juce_core/juce_core.h>

namespace zelvo
{
/** The arguments after the program's name, as the user gave them. On Windows they are taken
    from the wide command line: argv holds them in the ANSI code page, which would garble a
    path such as a folder named "Jürgen". */
juce::StringArray commandLineArguments (int argc, char* argv[]);
} // namespace zelvo

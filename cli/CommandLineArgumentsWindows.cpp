#include "cli/CommandLineArguments.h"

#include <windows.h>

#include <shellapi.h>

namespace zelvo
{
juce::StringArray commandLineArguments (int, char*[])
{
    juce::StringArray arguments;
    int count = 0;

    if (auto** wide = ::CommandLineToArgvW (::GetCommandLineW(), &count))
    {
        for (int i = 1; i < count; ++i)
            arguments.add (juce::String (wide[i]));

        ::LocalFree (wide);
    }

    return arguments;
}
} // namespace zelvo

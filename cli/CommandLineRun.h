#pragma once

#include <juce_core/juce_core.h>

/** Exit codes of zelvo-update. */
enum ExitCode
{
    exitFinished = 0,
    exitFailed = 1,
    exitUsage = 2,           ///< bad usage, or the user cancelled
    exitUpdateAvailable = 3, ///< status found something to update
    exitNoChain = 4          ///< no device library, or no devices found
};

/** Runs zelvo-update with the arguments after the program name and returns its exit code. */
int runCommandLine (const juce::StringArray& arguments);

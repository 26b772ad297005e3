#pragma once

#include "cli/CommandLineArguments.h"
#include "cli/CommandLineOptions.h"
#include "cli/Interruption.h"
#include "core/Clock.h"
#include "device/DeviceLibrary.h"

#include <cstdio>

namespace zelvo
{
/** Exit codes of zelvo-update. */
enum ExitCode
{
    exitFinished = 0,
    exitFailed = 1,
    exitUsage = 2,           ///< bad usage, or the user cancelled
    exitUpdateAvailable = 3, ///< status found something to update
    exitNoChain = 4,         ///< no device library, or no devices found
    exitDevicesLeftAlone = 5 ///< done, but a device of a type this tool does not update was left as it is
};

/** Runs zelvo-update with the arguments after the program name and returns its exit code. */
int runCommandLine (const CommandLineArguments& arguments);

/** Where a run writes: the --json document, and the console lines (unset: standard error with
    --json, else standard output). */
struct CommandLineStreams
{
    std::FILE* json = stdout;
    std::FILE* lines = nullptr;
};

/** Runs parsed options on a loaded device library: discovery, then the command. The tests run
    it in-process on the simulated chain, without an interruption to listen to. */
int runOnChain (const CommandLineOptions& options, DeviceLibrary& device, Clock& clock, CommandLineStreams streams,
                Interruption* interruption = nullptr);

/** The port as the device library lists it: the name given, or for a name without a folder
    the one under /dev/ (ttyUSB0 for /dev/ttyUSB0, as systemd's unit instances name them); empty
    when it lists neither. update, status, flash and station all take a port this way. */
juce::String listedPortName (const juce::String& port, const juce::StringArray& listedPorts);

/** The line for a --port the device library does not list, naming those it does. */
juce::String unknownPortLine (const juce::String& port, const juce::StringArray& listedPorts);

/** The command's name as the JSON document gives it, e.g. "update". */
juce::String commandName (CommandLineOptions::Command command);
} // namespace zelvo

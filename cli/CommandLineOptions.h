#pragma once

#include <juce_core/juce_core.h>

#include <optional>
#include <set>

namespace zelvo
{
/** What the command line asked for. */
struct CommandLineOptions
{
    enum class Command
    {
        none,
        status,
        update,
        flash,
        report,
        station
    };

    Command command = Command::none;
    bool help = false;
    bool version = false;
    bool yes = false;
    bool json = false;
    bool saveOnly = false;
    juce::String port;
    juce::String file;
    juce::String record; ///< station: the file every chain's result line is appended to
    std::optional<int> device;
    std::optional<juce::String> name, country, email, phone, comment;

    /** Set when the arguments could not be used; the run then ends with the usage text. */
    juce::String error;

    bool hasContactDetails() const noexcept { return name || country || email || phone || comment; }
};

/** Parses the arguments after the program name. readAsLatin1 holds the places of those that
    were not valid UTF-8 (see CommandLineArguments): a contact detail among them is taken as
    read, a port or a file name is refused. */
CommandLineOptions parseCommandLine (const juce::StringArray& arguments, const std::set<int>& readAsLatin1 = {});

/** The help text of one subcommand, or of the program when the command is none. */
juce::String usageText (CommandLineOptions::Command command);
} // namespace zelvo

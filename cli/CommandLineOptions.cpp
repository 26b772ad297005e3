/*
 * Turns argument words into CommandLineOptions and supplies the help texts. parseCommandLine walks
 * the words once. The first bare word picks the command, and for flash the next bare word is the
 * file. Each option is checked against the command named so far, split at "=" when it carries an
 * inline value, and passed to applyValue or applyFlag. The first error stops the walk;
 * checkComplete then adds an error for a missing command, file or device.
 */
#include "cli/CommandLineOptions.h"

namespace zelvo
{
namespace
{
using Command = CommandLineOptions::Command;

// Exact, case-sensitive match; any other word yields nullopt, which the parse turns into "unknown
// command".
std::optional<Command> commandNamed (const juce::String& word)
{
    if (word == "status")
        return Command::status;
    if (word == "update")
        return Command::update;
    if (word == "flash")
        return Command::flash;
    if (word == "report")
        return Command::report;
    if (word == "station")
        return Command::station;
    return std::nullopt;
}

// An option is checked against the command named so far. So "--yes update" is refused, because
// with no command only the four options in everywhere pass, while "update --yes" is accepted.
bool isAllowed (Command command, const juce::String& option)
{
    static const juce::StringArray everywhere{"--help", "--version", "--json", "--port"};
    static const juce::StringArray contactOptions{"--name", "--country", "--email", "--phone", "--comment"};

    if (everywhere.contains (option))
        return true;

    switch (command)
    {
        case Command::update:
            return option == "--yes";
        case Command::flash:
            return option == "--device";
        case Command::report:
            // report takes --save-only and the five contact options.
            return option == "--save-only" || contactOptions.contains (option);
        case Command::station:
            return option == "--record";
        case Command::status:
        case Command::none:
            return false;
    }

    return false;
}

// This does not depend on the command; only options that passed isAllowed reach it.
bool takesValue (const juce::String& option)
{
    return juce::StringArray{"--port", "--device", "--name", "--country", "--email", "--phone", "--comment", "--record"}
        .contains (option);
}

/** A port or a file: as Latin-1 its bytes would name another one. */
bool namesAPlace (const juce::String& option)
{
    // Only these two are refused when read as Latin-1; contact details are kept as read.
    return option == "--port" || option == "--record";
}

juce::String notUtf8Error (const juce::String& what)
{
    return what + " is not valid UTF-8; give it as the system names it in UTF-8";
}

/** A chain position: plain decimal digits, 0 to 16. */
std::optional<int> parsePosition (const juce::String& text)
{
    // At most two digits: "007", "+5" and "-1" are refused, "05" gives 5, "16" gives 16, and "17"
    // passes this check but fails the range test below.
    if (text.isEmpty() || text.length() > 2 || !text.containsOnly ("0123456789"))
        return std::nullopt;

    const auto value = text.getIntValue();
    return value <= 16 ? std::optional<int> (value) : std::nullopt;
}

// Each call overwrites the field, so a repeated option keeps its last value.
void applyValue (CommandLineOptions& options, const juce::String& option, const juce::String& value)
{
    if (option == "--port")
        options.port = value;
    else if (option == "--name")
        options.name = value;
    else if (option == "--country")
        options.country = value;
    else if (option == "--email")
        options.email = value;
    else if (option == "--phone")
        options.phone = value;
    else if (option == "--comment")
        options.comment = value;
    else if (option == "--record")
    {
        // Stored even when empty; the error set just after stops the parse.
        options.record = value;

        if (value.isEmpty())
            options.error = "--record needs a file name";
    }
    else if (option == "--device")
    {
        // An invalid value leaves device empty and sets the error that ends the walk.
        options.device = parsePosition (value);

        if (!options.device)
            options.error = "--device needs a chain position from 0 to 16, not \"" + value + "\"";
    }
}

// Flags are only ever set to true, so repeating one changes nothing.
void applyFlag (CommandLineOptions& options, const juce::String& option)
{
    if (option == "--help")
        options.help = true;
    else if (option == "--version")
        options.version = true;
    else if (option == "--json")
        options.json = true;
    else if (option == "--yes")
        options.yes = true;
    else if (option == "--save-only")
        options.saveOnly = true;
}

// Skipped for help and version, so "flash --help" with no file is not an error. Checks run in
// order: "flash fw.hex" alone gets "flash needs --device N".
void checkComplete (CommandLineOptions& options)
{
    if (options.error.isNotEmpty() || options.help || options.version)
        return;

    if (options.command == Command::none)
        options.error = "a command is needed: status, update, flash, report or station";
    else if (options.command == Command::flash && options.file.isEmpty())
        options.error = "flash needs the firmware file";
    else if (options.command == Command::flash && !options.device)
        options.error = "flash needs --device N";
}
} // namespace

CommandLineOptions parseCommandLine (const juce::StringArray& arguments, const std::set<int>& readAsLatin1)
{
    CommandLineOptions options;

    // The loop condition stops at the first error.
    for (int i = 0; i < arguments.size() && options.error.isEmpty(); ++i)
    {
        auto argument = arguments[i];
        // Looked up with the word's own index, before any ++i moves past a separate value.
        const bool argumentIsLatin1 = readAsLatin1.count (i) > 0;
        juce::String inlineValue;
        bool hasInlineValue = false;

        // Only options starting with "--" are split, at the first "=": "--comment=a=b" gives the
        // value "a=b". A bare word containing "=" stays whole.
        if (argument.startsWith ("--") && argument.containsChar ('='))
        {
            inlineValue = argument.fromFirstOccurrenceOf ("=", false, false);
            argument = argument.upToFirstOccurrenceOf ("=", false, false);
            hasInlineValue = true;
        }

        // A bare word is anything not starting with "-", plus "-" by itself; so "-5" is treated as
        // an option and refused as unknown.
        if (!argument.startsWith ("-") || argument == "-")
        {
            if (options.command == Command::none)
            {
                if (auto command = commandNamed (argument))
                    options.command = *command;
                else
                    options.error = "unknown command \"" + argument + "\"";
            }
            else if (options.command == Command::flash && options.file.isEmpty())
            {
                // A firmware file's name read as Latin-1 would name different bytes on disk, so it
                // is refused.
                if (argumentIsLatin1)
                    options.error = notUtf8Error ("the firmware file's name");
                else
                    options.file = argument;
            }
            else
                options.error = "unexpected argument \"" + argument + "\"";

            continue;
        }

        if (!isAllowed (options.command, argument))
        {
            // Before any command is named, the message leaves out " for this command".
            options.error = "unknown option \"" + argument + "\"" +
                            (options.command == Command::none ? juce::String() : " for this command");
            continue;
        }

        if (takesValue (argument))
        {
            // A value-taking option that is the last word and has no "=" has nothing to take.
            if (!hasInlineValue && i + 1 >= arguments.size())
            {
                options.error = argument + " needs a value";
                continue;
            }

            // An inline value shares its option's word and so its Latin-1 flag. Otherwise ++i
            // takes the next word whatever it is, so "--port --json" sets the port to "--json",
            // and the loop then skips that word.
            const bool valueIsLatin1 = hasInlineValue ? argumentIsLatin1 : readAsLatin1.count (++i) > 0;

            if (valueIsLatin1 && namesAPlace (argument))
                options.error = notUtf8Error (argument);
            else
                applyValue (options, argument, hasInlineValue ? inlineValue : arguments[i]);
        }
        else if (hasInlineValue)
            options.error = argument + " takes no value";
        else
            applyFlag (options, argument);
    }

    // Runs even after an error, but returns at once then, so the first error is the one kept.
    checkComplete (options);

    // The parse stops at the first error; a --json after it still asks for the JSON answer.
    if (options.error.isNotEmpty())
        options.json = arguments.contains ("--json");

    return options;
}

juce::String usageText (CommandLineOptions::Command command)
{
    // Appended to every command's text, and to the general one.
    const juce::String common = "\nOptions for every command:\n"
                                "  --port NAME   try this serial port instead of the remembered one; it is\n"
                                "                remembered only when devices answer there\n"
                                "  --json        print one JSON document at the end; the console lines go to\n"
                                "                standard error\n"
                                "  --help        show this text\n";

    switch (command)
    {
        case Command::status:
            return "Usage: zelvo-update status [--port NAME] [--json]\n\n"
                   "Finds the chain, switches the speakers on and reads every device's firmware. For each\n"
                   "component it says whether the built-in image would update it and why. Writes no\n"
                   "firmware.\n"
                   "Exit codes: 0 everything up to date, 3 something to update, 1 a readout failed,\n"
                   "4 no device library or no devices found, 2 bad usage, 5 up to date but a device\n"
                   "of a type this tool does not update is on the chain.\n" +
                   common;

        case Command::update:
            return "Usage: zelvo-update update [--yes] [--port NAME] [--json]\n\n"
                   "Brings the whole chain up to the built-in firmware, controller first. Asks for\n"
                   "confirmation on the terminal unless --yes is given (a run without a terminal and\n"
                   "without --yes is answered \"no\").\n"
                   "  --yes         answer the confirmation with yes\n"
                   "Exit codes: 0 finished, 1 failed, 2 bad usage or cancelled, 4 no device library or\n"
                   "no devices found, 5 finished but a device of a type this tool does not update was\n"
                   "left as it is, 130 interrupted by Ctrl+C (143 SIGTERM, 129 SIGHUP): an upload that\n"
                   "has begun always finishes first.\n" +
                   common;

        case Command::flash:
            return "Usage: zelvo-update flash FILE --device N [--port NAME] [--json]\n\n"
                   "Uploads one firmware file to chain position N (0 is the Zelvo Deck). The file's\n"
                   "extension names the processor and its name the version the device must report\n"
                   "afterwards.\n"
                   "  --device N    the chain position, 0 to 16\n"
                   "Exit codes: 0 finished, 1 failed, 2 bad usage, 4 no device library or no devices,\n"
                   "130 interrupted by Ctrl+C (143 SIGTERM, 129 SIGHUP) after the upload finished.\n" +
                   common;

        case Command::report:
            return "Usage: zelvo-update report [--save-only] [--name TEXT] [--country TEXT]\n"
                   "                           [--email TEXT] [--phone TEXT] [--comment TEXT]\n"
                   "                           [--port NAME] [--json]\n\n"
                   "Builds the system report and sends it to the Zelvo Audio support team; when it is\n"
                   "not sent it is saved on the desktop. Without any contact option the report says\n"
                   "\"Skipped.\"; with some, it holds all five lines, those not given empty.\n"
                   "  --save-only   only save the report on the desktop\n"
                   "Exit codes: 0 sent (or saved, with --save-only), 1 not sent or no library report,\n"
                   "2 bad usage, 4 no device library or no devices found.\n" +
                   common;

        case Command::station:
            return "Usage: zelvo-update station [--record FILE] [--port NAME] [--json]\n\n"
                   "Watches one serial port for chain after chain, for a production line or a rental\n"
                   "warehouse: looks for devices every 2 s, updates each chain that answers as\n"
                   "\"update --yes\" does, prints one result line for it (per device: position,\n"
                   "model, serial number, each component's version before and after) and waits until\n"
                   "the chain is unplugged (or other serial numbers answer) before the next. Without\n"
                   "--port it watches the remembered port, and it never tries another one.\n"
                   "  --record FILE append every chain's result to FILE as one JSON line; several\n"
                   "                stations may share one file\n"
                   "  --json        print each chain's result as one JSON line on standard output\n"
                   "Ctrl+C or SIGTERM while waiting ends the station with 0; during an update the\n"
                   "upload in progress finishes, the chain is recorded as interrupted and the exit\n"
                   "code is 130 (143 for SIGTERM).\n"
                   "Exit codes: 0 stopped while waiting, 1 the record could not be written, 2 bad\n"
                   "usage, no port or an unusable record file, 4 no device library, 130/143 stopped\n"
                   "during an update.\n" +
                   common;

        // No command: falls through to the program-wide text below, which lists the commands.
        case Command::none:
            break;
    }

    return "Usage: zelvo-update COMMAND [OPTIONS]\n\n"
           "Checks and updates a chain of Zelvo loudspeakers without a window.\n\n"
           "Commands:\n"
           "  status        read every device's firmware and say what an update would do\n"
           "  update        bring the whole chain up to the built-in firmware\n"
           "  flash FILE    upload one firmware file to one chain position\n"
           "  report        send the system report to the support team\n"
           "  station       update chain after chain on one port, with a record of each\n\n"
           "  --version     print the version\n"
           "Run \"zelvo-update COMMAND --help\" for a command's options.\n" +
           common;
}
} // namespace zelvo

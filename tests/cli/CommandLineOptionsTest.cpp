/*
 * Tests parseCommandLine and usageText directly, without starting a process. Each line is split
 * into tokens and parsed into CommandLineOptions. The tests check the fields each command fills in
 * and the reason text for each kind of bad usage. They also check that --help and --version are
 * accepted without a command.
 */
#include "cli/CommandLineOptions.h"

#include <gtest/gtest.h>

namespace zelvo
{
namespace
{
using Command = CommandLineOptions::Command;

CommandLineOptions parse (const juce::String& line)
{
    // Splits on spaces, and a double-quoted part stays one token. An empty line gives no tokens,
    // which the "" case expects to be refused.
    return parseCommandLine (juce::StringArray::fromTokens (line, " ", "\""));
}
} // namespace

TEST (CommandLineOptions, ReadsEachCommandWithItsOptions)
{
    const auto status = parse ("status --port COM4 --json");
    EXPECT_EQ (status.command, Command::status);
    EXPECT_EQ (status.port, "COM4");
    EXPECT_TRUE (status.json);
    EXPECT_TRUE (status.error.isEmpty());

    const auto update = parse ("update --yes");
    EXPECT_EQ (update.command, Command::update);
    EXPECT_TRUE (update.yes);

    // The firmware file is a plain argument, and --device takes its value in the --device=N form
    // as well as in the separate-token form.
    const auto flash = parse ("flash fw_4_9.pic --device=2");
    EXPECT_EQ (flash.command, Command::flash);
    EXPECT_EQ (flash.file, "fw_4_9.pic");
    EXPECT_EQ (flash.device, 2);

    // The name is compared as a juce::String. Email is optional and is left unset, and a name
    // alone is enough for hasContactDetails.
    const auto report = parse ("report --save-only --name Ann --comment x");
    EXPECT_EQ (report.command, Command::report);
    EXPECT_TRUE (report.saveOnly);
    EXPECT_EQ (report.name, juce::String ("Ann"));
    EXPECT_FALSE (report.email.has_value());
    EXPECT_TRUE (report.hasContactDetails());

    // The options come after the command in any order, and --record takes the next token as its
    // file.
    const auto station = parse ("station --record records.jsonl --port COM3 --json");
    EXPECT_EQ (station.command, Command::station);
    EXPECT_EQ (station.record, "records.jsonl");
    EXPECT_EQ (station.port, "COM3");
    EXPECT_TRUE (station.json);
    EXPECT_TRUE (station.error.isEmpty());
}

TEST (CommandLineOptions, RefusesBadUsageWithAReason)
{
    struct Case
    {
        const char* line;
        const char* reasonPart;
    };

    // Each case needs only part of the reason to match. The device range is 0 to 16, so 17, -1 and
    // a non-number all give the same reason.
    const Case cases[] = {
        {"", "a command is needed"},
        {"frobnicate", "unknown command"},
        {"status --yes", "unknown option"},
        {"update --device 1", "unknown option"},
        {"flash --device 1", "needs the firmware file"},
        {"flash fw.pic", "needs --device"},
        {"flash fw.pic --device 17", "chain position from 0 to 16"},
        {"flash fw.pic --device -1", "chain position from 0 to 16"},
        {"flash fw.pic --device one", "chain position from 0 to 16"},
        {"status --port", "needs a value"},
        {"update --yes=1", "takes no value"},
        {"status extra", "unexpected argument"},
        {"station --yes", "unknown option"},
        {"update --record x.jsonl", "unknown option"},
        {"station --record", "needs a value"},
        {"station --record=", "needs a file name"},
    };

    // The line is parsed a second time only to print the reason when the check fails.
    for (const auto& c : cases)
        EXPECT_TRUE (parse (c.line).error.contains (c.reasonPart)) << c.line << " gave: " << parse (c.line).error;
}

TEST (CommandLineOptions, HelpAndVersionNeedNoCommand)
{
    // --version alone sets its flag and leaves the error empty, even though no command is given.
    EXPECT_TRUE (parse ("--version").version);
    EXPECT_TRUE (parse ("--version").error.isEmpty());
    EXPECT_TRUE (parse ("--help").help);
    // --help is accepted after a command as well, and it is not treated as an unknown option
    // there.
    EXPECT_TRUE (parse ("flash --help").help);
    EXPECT_TRUE (parse ("flash --help").error.isEmpty());
    EXPECT_TRUE (usageText (Command::flash).contains ("--device N"));
}
} // namespace zelvo

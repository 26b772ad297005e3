/*
 * Checks how zelvo-update treats command-line bytes that are not well-formed UTF-8. Each run goes
 * through a shell, so printf can hand the program raw bytes, and it ends with one file that holds
 * both standard output and standard error. A port, a record file or a firmware file name with such
 * bytes is refused as bad usage (exit code 2), and the message names the argument. Contact details
 * with such bytes are read as Latin-1 instead, and control characters in a port are escaped on the
 * console and in the log. The last test calls utf8Argument and latin1Argument directly.
 */
#include "cli/CommandLineArguments.h"
#include "tests/cli/ZelvoUpdateProcess.h"

#include <gtest/gtest.h>

namespace zelvo
{
namespace
{
using namespace std::chrono_literals;

// The scenario lists two ports and puts one device on COM3, so a port other than COM1 or COM3 is
// one the device library does not list.
const juce::String upToDateChain = R"({ "ports": ["COM1", "COM3"], "chainPort": "COM3", "devices": [
    { "deviceId": 5, "platformVersion": "1.0", "appVersion": "3.9", "serialNumber": 1001 } ] })";

class ArgumentBytesTest : public ZelvoUpdateProcessFixture
{
protected:
    // Written before each test, so every run sees this one-device chain.
    void SetUp() override { scenario.replaceWithText (upToDateChain); }

    /** Runs zelvo-update with arguments written for the shell, where printf gives raw bytes. */
    int runWithBytes (const juce::String& arguments)
    {
        // The arguments go into the script unquoted, so the shell runs their $(printf …)
        // substitutions and passes the resulting bytes. Standard input is empty, and both output
        // streams go to one file.
        ZelvoUpdateProcess process (
            "exec \"$0\" " + arguments + " < /dev/null > '" + output.getFullPathName() + "' 2>&1", variables());
        // A run still going after 30 s gives -1, which matches none of the expected exit codes.
        return process.waitForExit (30s).value_or (-1);
    }

    juce::String printed() const { return output.loadFileAsString(); }

    // The shell's > truncates this file, so after each run it holds only that run's text.
    const juce::File output = fileNamed ("output.txt");
};
} // namespace

TEST_F (ArgumentBytesTest, APortOrRecordThatIsNotUtf8IsRefusedAsBadUsage)
{
    // Each row pairs a shell argument line with the phrase the refusal must contain.
    const struct
    {
        const char* arguments;
        const char* named;
    } rows[] = {
        {R"x(status --port "$(printf 'COM3\377')")x", "--port is not valid UTF-8"},
        {R"x(update --yes --port="$(printf 'COM3\351')")x", "--port is not valid UTF-8"},
        {R"x(station --port COM3 --record "$(printf 'r\351cord.jsonl')")x", "--record is not valid UTF-8"},
        {R"x(flash "$(printf 'fw\3773.9.pic')" --device 1)x", "the firmware file's name is not valid UTF-8"},
    };

    // The rows can share one output file because each run truncates it.
    for (const auto& row : rows)
    {
        EXPECT_EQ (runWithBytes (row.arguments), 2) << row.arguments << "\n" << printed();
        EXPECT_TRUE (printed().contains (row.named)) << printed();
    }
}

TEST_F (ArgumentBytesTest, ContactDetailsThatAreNotUtf8AreReadAsLatin1)
{
    // Both contact values carry bytes that are not valid UTF-8, yet the run must succeed (exit
    // code 0) and save the report.
    EXPECT_EQ (runWithBytes (R"x(report --save-only --name "$(printf 'M\374ller')" --comment="$(printf 'caf\351')")x"),
               0)
        << printed();

    const auto saved = home.reportFiles();
    // --save-only must leave exactly one report file in the temporary home.
    ASSERT_EQ (saved.size(), 1) << printed();
    const auto report = saved[0].loadFileAsString();
    // The expected text is built with fromUTF8 from the UTF-8 form of the characters the Latin-1
    // bytes stand for.
    EXPECT_TRUE (report.contains (juce::String::fromUTF8 ("Name: \t\tM\xc3\xbcller"))) << report;
    EXPECT_TRUE (report.contains (juce::String::fromUTF8 ("Comments: \tcaf\xc3\xa9"))) << report;
}

TEST_F (ArgumentBytesTest, ControlCharactersOfAPortReachNeitherTheConsoleNorTheLogRaw)
{
    // The port is refused with exit code 2 because the library does not list it, and its escape
    // and carriage-return bytes go into that message.
    EXPECT_EQ (runWithBytes (R"x(status --port "$(printf 'COM9\033[2J\r')")x"), 2) << printed();

    EXPECT_FALSE (printed().containsAnyOf ("\x1b\r")) << printed();
    // In the message the raw bytes appear as \x1b and \x0d escapes.
    EXPECT_TRUE (printed().contains (R"(Port "COM9\x1b[2J\x0d" is not one the device library lists.)")) << printed();

    const auto log = logFile().loadFileAsString();
    EXPECT_FALSE (log.contains ("\x1b")) << log;
    // Only a carriage return just before a quote is checked, the place where the port's last raw
    // byte would land in the quoted port.
    EXPECT_FALSE (log.contains ("\r\"")) << log;
    EXPECT_TRUE (log.contains (R"(Port "COM9\x1b[2J\x0d" is not one)")) << log;
}

TEST (Utf8Argument, TakesOnlyWellFormedUtf8)
{
    const struct
    {
        const char* bytes;
        bool valid;
    } rows[] = {
        {"COM3", true},
        {"J\xc3\xbcrgen", true},
        {"\xf0\x9f\x94\x8a", true},
        {"COM3\xff", false},
        {"caf\xe9", false},
        {"\xc3", false},             // cut short at the end
        {"\xe2\x82", false},         // cut short at the end
        {"\xc0\xaf", false},         // overlong
        {"\xed\xa0\x80", false},     // a surrogate
        {"\xf4\x90\x80\x80", false}, // above U+10FFFF
    };

    for (const auto& row : rows)
        EXPECT_EQ (utf8Argument (row.bytes).has_value(), row.valid) << row.bytes;

    // Latin-1 maps each byte to the code point with the same value, so the expected string is
    // written as that code point's UTF-8 bytes.
    EXPECT_EQ (latin1Argument ("M\xfcller"), juce::String::fromUTF8 ("M\xc3\xbcller"));
}
} // namespace zelvo

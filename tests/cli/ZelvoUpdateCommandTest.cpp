/*
 * Runs the built zelvo-update executable as a child process on a simulated device chain described
 * by a scenario file, and checks its exit codes, console text, --json documents, saved reports,
 * settings and shared log. CommandLineFixture gives each test a fresh temporary root holding the
 * home folder, which HOME names both in the children's environment and in the test process itself
 * while the test runs, so the settings a test reads or writes are those the runs use.
 * writeScenario has to come before run, which passes the scenario's path. The helpers build Intel
 * HEX files, pick a device's components out of a document, and count log lines so concurrent runs
 * can be checked for lost or split lines.
 */
#include "host/Settings.h"
#include "host/StartupLines.h"
#include "tests/ScopedEnvironmentVariable.h"
#include "tests/WaitUntilWritten.h"
#include "tests/report/LocalHttpServer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <optional>
#include <regex>

namespace zelvo
{
namespace
{
/** A fresh home folder and scenario folder for one run of zelvo-update. */
class CommandLineFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // createTempFile only picks an unused name; the directory is then made at that path.
        root = juce::File::createTempFile ("zelvo-cli");
        root.createDirectory();
        home = root.getChildFile ("home");
        home.createDirectory();
        homeVariable.emplace ("HOME", home.getFullPathName());
    }

    void TearDown() override
    {
        // HOME is put back before the folder it named is deleted.
        homeVariable.reset();
        root.deleteRecursively();
    }

    /** Writes the scenario with a state file, so what one run flashes the next one sees. */
    void writeScenario (const juce::String& devicesAndFaults)
    {
        // devicesAndFaults is spliced in as further members of the object, so it must be members
        // without braces, such as a devices array, with any more members joined by a leading comma
        // as the tests do.
        scenario = root.getChildFile ("chain.json");
        scenario.replaceWithText (R"({ "ports": ["COM1", "COM3"], "chainPort": "COM3", "stateFile": "state.json",
                                       "libraryReport": "library report text", )" +
                                  devicesAndFaults + " }");
    }

    struct Result
    {
        // Stays -1 when the process could not be started.
        int exitCode = -1;
        juce::String output;
    };

    /** Runs the command with the virtual clock, no terminal on standard input, and only
        standard output captured unless both are asked for. */
    Result run (const juce::StringArray& arguments, bool bothStreams = true,
                const juce::String& executable = ZELVO_UPDATE_EXE, bool virtualClock = true,
                const juce::StringArray& moreVariables = {})
    {
        // env gives the child this home and scenario, and with the real clock sets
        // ZELVO_VIRTUAL_CLOCK to empty instead of leaving whatever the test's environment holds;
        // the extra variables follow before the command.
        juce::StringArray command{"/usr/bin/env", "HOME=" + home.getFullPathName(),
                                  "ZELVO_SIM_SCENARIO=" + scenario.getFullPathName(),
                                  virtualClock ? "ZELVO_VIRTUAL_CLOCK=1" : "ZELVO_VIRTUAL_CLOCK="};
        command.addArray (moreVariables);
        // The shell runs the executable, passed as $0 with the arguments as $@, with standard
        // input from /dev/null so the tool finds no terminal, and exec makes the tool's exit code
        // the process's own.
        command.addArray (juce::StringArray{"/bin/sh", "-c", "exec \"$0\" \"$@\" < /dev/null", executable});
        command.addArray (arguments);

        juce::ChildProcess process;
        Result result;

        // Without bothStreams only standard output is read, so standard error text is left out
        // rather than mixed in.
        if (!process.start (command, bothStreams ? juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr
                                                 : juce::ChildProcess::wantStdOut))
            return result;

        // Reads until the child closes its output, then waits up to a minute for the exit code.
        result.output = process.readAllProcessOutput();
        process.waitForProcessToFinish (60000);
        result.exitCode = (int) process.getExitCode();
        return result;
    }

    juce::var runJson (const juce::StringArray& arguments, int expectedExitCode)
    {
        // Standard output only, so what is parsed is the JSON document without any standard error
        // text.
        auto withJson = arguments;
        withJson.add ("--json");
        const auto result = run (withJson, false);
        EXPECT_EQ (result.exitCode, expectedExitCode) << result.output;
        return juce::JSON::parse (result.output);
    }

    /** zelvo-update copied into a folder of its own beside the simulated library without its
        "simulated" mark, which stands in for the maker's library; missing if a copy failed. */
    juce::File besideAnUnmarkedLibrary()
    {
        const auto folder = root.getChildFile ("real");
        const auto executable = folder.getChildFile ("zelvo-update");

        // Any failed step deletes the copied executable, which the callers' existsAsFile check
        // then catches.
        if (!folder.createDirectory() || !juce::File (ZELVO_UPDATE_EXE).copyFileTo (executable) ||
            !executable.setExecutePermission (true) ||
            !juce::File (ZELVO_UNMARKED_LIBRARY).copyFileTo (folder.getChildFile ("libZelvoInterface.so")))
            executable.deleteFile();

        return executable;
    }

    juce::File logFile() const { return home.getChildFile (".config/ZelvoAudio/Zelvo Update Tool/ZelvoAudio-log.txt"); }

    /** Runs "status" runsEach times in a row in each of the given number of instances at once,
        all on the one log, and waits for them all. */
    void runStatusSideBySide (int instances, int runsEach)
    {
        // Started with no stream flags, so nothing the children print is read; each shell loop
        // runs the executable, given as $0, with its output sent to /dev/null.
        std::vector<std::unique_ptr<juce::ChildProcess>> processes;

        for (int instance = 0; instance < instances; ++instance)
        {
            const auto loop = "for i in $(seq " + juce::String (runsEach) + "); do \"$0\" status > /dev/null; done";
            processes.push_back (std::make_unique<juce::ChildProcess>());
            // The ASSERTs here return only from this helper, which is why the tests wrap its call
            // in ASSERT_NO_FATAL_FAILURE.
            ASSERT_TRUE (processes.back()->start (juce::StringArray{"/usr/bin/env", "HOME=" + home.getFullPathName(),
                                                                    "ZELVO_SIM_SCENARIO=" + scenario.getFullPathName(),
                                                                    "ZELVO_VIRTUAL_CLOCK=1", "/bin/sh", "-c", loop,
                                                                    ZELVO_UPDATE_EXE},
                                                  0));
        }

        for (auto& process : processes)
            ASSERT_TRUE (process->waitForProcessToFinish (240000));
    }

    juce::File root, home, scenario;
    std::optional<ScopedEnvironmentVariable> homeVariable;
};

// A controller and one speaker whose PIC app v4.9 status reports as up to date.
const juce::String upToDateChain = R"("devices": [
    { "deviceId": 5, "platformVersion": "1.0", "appVersion": "3.9" },
    { "deviceId": 3, "appVersion": "4.9", "picBootloaderVersion": "1.1", "dspAppVersion": "5.2",
      "dspBootloaderVersion": "1.2", "serialNumber": 2001 } ])";

// The same chain with the speaker's PIC app at v4.8, which status reports as behind the built-in
// v4.9.
const juce::String speakerBehindChain = R"("devices": [
    { "deviceId": 5, "platformVersion": "1.0", "appVersion": "3.9" },
    { "deviceId": 3, "appVersion": "4.8", "picBootloaderVersion": "1.1", "dspAppVersion": "5.2",
      "dspBootloaderVersion": "1.2", "serialNumber": 2001 } ])";

/** A valid Intel HEX text whose window-0 data carries the version text the device looks for. */
/** A 200 reply with this body. */
ServerReply replyWith (const juce::String& body)
{
    ServerReply reply;
    reply.body = body;
    return reply;
}

// Splits ZELVO_FW_VERSION= plus the version into data records of at most 16 bytes from address
// 0x0100, then adds the end-of-file record. For "4.9" the 20-byte payload gives a 16-byte record
// at 0100 and a 4-byte one at 0110, each written as count, address, type 00, data bytes and
// checksum.
juce::String hexCarrying (const juce::String& versionText)
{
    juce::String text;
    const auto payload = "ZELVO_FW_VERSION=" + versionText;
    int address = 0x0100;

    for (int start = 0; start < payload.length(); start += 16)
    {
        const auto piece = payload.substring (start, start + 16);
        // The checksum covers the count, both address bytes and every data byte; the record type
        // 00 adds nothing.
        int sum = piece.length() + (address >> 8) + (address & 0xFF);
        juce::String line = ":" + juce::String::toHexString (piece.length()).paddedLeft ('0', 2) +
                            juce::String::toHexString (address).paddedLeft ('0', 4) + "00";

        for (auto character : piece)
        {
            sum += (int) character;
            line << juce::String::toHexString ((int) character).paddedLeft ('0', 2);
        }

        // The low byte of the negated sum, so all bytes of the record including this one add up to
        // 0 modulo 256.
        line << juce::String::toHexString ((-sum) & 0xFF).paddedLeft ('0', 2);
        text << line.toUpperCase() << "\r\n";
        // Each record's address follows on from the last one's data.
        address += piece.length();
    }

    return text + ":00000001FF\r\n";
}

// The document must have a devices array; when no device has the position the result is an empty
// var, which callers stop on with ASSERT_TRUE (isArray()).
juce::var componentsOf (const juce::var& document, int position)
{
    for (const auto& device : *document["devices"].getArray())
        if ((int) device["position"] == position)
            return device["components"];

    return {};
}
} // namespace

TEST_F (CommandLineFixture, StatusOfAnUpToDateChainEndsWithZero)
{
    writeScenario (upToDateChain);
    const auto result = run ({"status"});

    // An up-to-date chain ends with 0, the first listed port COM1 is tried, and nothing is
    // uploaded.
    EXPECT_EQ (result.exitCode, 0) << result.output;
    EXPECT_TRUE (result.output.contains ("Trying Port: COM1"));
    EXPECT_TRUE (result.output.contains ("Zelvo Sola 1 PIC app: v4.9, no update (up to date)"));
    EXPECT_FALSE (result.output.contains ("Upload"));
}

TEST_F (CommandLineFixture, StatusFindsTheUpdateThatUpdateThenBrings)
{
    writeScenario (speakerBehindChain);

    // Status ends with 3 when an update is available; the scenario's state file lets the later
    // status see what update flashed, so that one ends with 0.
    const auto before = runJson ({"status"}, 3);
    EXPECT_EQ (before["outcome"].toString(), "update-available");
    const auto planned = componentsOf (before, 1);
    ASSERT_TRUE (planned.isArray());
    EXPECT_EQ (planned[0]["action"].toString(), "would-update");
    EXPECT_EQ (planned[0]["before"].toString(), "4.8");
    EXPECT_EQ (planned[0]["reason"].toString(), "behind the built-in v4.9");

    const auto update = runJson ({"update", "--yes"}, 0);
    EXPECT_EQ (update["outcome"].toString(), "finished");
    const auto done = componentsOf (update, 1);
    ASSERT_TRUE (done.isArray());
    EXPECT_EQ (done[0]["action"].toString(), "updated");
    EXPECT_EQ (done[0]["after"].toString(), "4.9");
    EXPECT_EQ (done[0]["verdict"].toString(), "verified");
    EXPECT_TRUE (update["summaryLines"].getArray()->contains ("Zelvo Sola 1 updated from v4.8 to v4.9"));

    const auto after = runJson ({"status"}, 0);
    EXPECT_EQ (after["outcome"].toString(), "up-to-date");
}

TEST_F (CommandLineFixture, StatusAndUpdateSpeakEnglishInAGermanLocale)
{
    // A German locale that really exists, generated into a folder of the test's own: the C
    // library and the framework would take it up if the tool asked them for the user's language.
    const auto locales = root.getChildFile ("locales");
    const auto german = locales.getChildFile ("de_DE.UTF-8");
    locales.createDirectory();
    juce::ChildProcess localedef;
    // localedef compiles the German locale into the test's folder, and LOCPATH points the children
    // at it, so no system-wide locale is needed.
    ASSERT_TRUE (
        localedef.start (juce::StringArray{"localedef", "-i", "de_DE", "-f", "UTF-8", german.getFullPathName()}));
    const auto localedefSaid = localedef.readAllProcessOutput();
    ASSERT_TRUE (german.isDirectory()) << localedefSaid.toStdString();

    const auto inGerman =
        juce::StringArray{"LOCPATH=" + locales.getFullPathName(), "LANG=de_DE.UTF-8", "LC_ALL=", "LC_MESSAGES="};
    const auto inC = juce::StringArray{"LANG=C", "LC_ALL=", "LC_MESSAGES="};

    juce::StringArray localeCommand{"/usr/bin/env"};
    localeCommand.addArray (inGerman);
    // locale complains with Cannot set when a setting cannot be taken up, and the weekday name
    // coming out in German shows the locale is really in force for child processes.
    localeCommand.addArray (juce::StringArray{"/bin/sh", "-c", "locale 2>&1; date +%A -d 2026-12-14"});
    juce::ChildProcess localeCheck;
    ASSERT_TRUE (localeCheck.start (localeCommand));
    const auto localeSaid = localeCheck.readAllProcessOutput();
    ASSERT_FALSE (localeSaid.contains ("Cannot set")) << localeSaid;
    ASSERT_TRUE (localeSaid.contains ("Montag")) << localeSaid;

    writeScenario (speakerBehindChain);
    const auto stateFile = root.getChildFile ("state.json");

    for (const auto* command : {"status", "update"})
    {
        juce::StringArray outputs;

        for (const auto& locale : {inC, inGerman})
        {
            // Each run starts from the same chain and remembers no port of the run before.
            stateFile.deleteFile();
            home.getChildFile (".config/ZelvoAudio/Zelvo Update Tool/Zelvo Update Tool.settings").deleteFile();
            const auto arguments = juce::String (command) == "update" ? juce::StringArray{"update", "--yes", "--json"}
                                                                      : juce::StringArray{"status"};
            // Each command runs first in the C locale, then in German, and the second output must
            // equal the first exactly.
            outputs.add (run (arguments, true, ZELVO_UPDATE_EXE, true, locale).output);
        }

        EXPECT_TRUE (outputs[0].isNotEmpty());
        EXPECT_EQ (outputs[1], outputs[0]) << command;
    }
}

TEST_F (CommandLineFixture, PortOptionIsTriedFirstAndRememberedOnlyWhenDevicesAnswerThere)
{
    writeScenario (upToDateChain);

    // The --port value is tried first and, since devices answer on it, saved as COM_PORT.
    const auto answering = run ({"status", "--port", "COM3"});
    EXPECT_EQ (answering.exitCode, 0) << answering.output;
    EXPECT_TRUE (
        answering.output.contains ("ZelvoInterface revision 17\nTrying Port: COM3\nnumDevices found on COM port: 2"));
    EXPECT_EQ (readSetting ("COM_PORT"), "COM3");

    // A remembered port the library does not list, then a --port where nothing answers: the search
    // goes on to COM3, and only COM3, where devices answer, is saved.
    writeSetting ("COM_PORT", "COM4");
    const auto silent = run ({"status", "--port", "COM1"});
    EXPECT_EQ (silent.exitCode, 0) << silent.output;
    EXPECT_TRUE (silent.output.contains ("Trying Port: COM1\nNo Zelvo Devices found on COM1\nTrying Port: COM3"));
    EXPECT_EQ (readSetting ("COM_PORT"), "COM3") << "the port that answered, never the one that did not";
}

TEST_F (CommandLineFixture, AnUploadFaultFailsTheUpdateAndNamesIt)
{
    // The third UploadHEXPart call returns 1 with this error text, so the update stops there and
    // ends with 1.
    writeScenario (speakerBehindChain + R"(, "faults": [ { "call": "UploadHEXPart", "nth": 3, "result": 1,
                                                          "error": "Timeout on COM3" } ])");
    const auto result = run ({"update", "--yes"});

    EXPECT_EQ (result.exitCode, 1) << result.output;
    EXPECT_TRUE (result.output.contains ("Zelvo Sola1 PIC app update failed during upload with code [3]. Aborting."));
    EXPECT_TRUE (result.output.contains ("DLL Error: Timeout on COM3"));
    EXPECT_TRUE (result.output.contains ("Update FAILED !\n\n"));
    EXPECT_TRUE (result.output.contains ("Failed to upload Zelvo Sola firmware"));
}

TEST_F (CommandLineFixture, UpdateWithoutATerminalOrYesIsCancelled)
{
    writeScenario (speakerBehindChain);
    // Standard input is /dev/null and --yes is missing, so the confirmation is declined and the
    // run ends with 2 before any upload starts.
    const auto result = run ({"update"});

    EXPECT_EQ (result.exitCode, 2) << result.output;
    EXPECT_TRUE (result.output.contains ("Update auto cancelled"));
    EXPECT_FALSE (result.output.contains ("Hex Upload Starting"));
}

TEST_F (CommandLineFixture, FlashUploadsAFileWithTheVersionOfItsName)
{
    writeScenario (speakerBehindChain);
    const auto file = root.getChildFile ("fw_4_9.pic");
    // The file's name promises v4.9 and its HEX data carries the same version.
    file.replaceWithText (hexCarrying ("4.9"));

    const auto result = run ({"flash", file.getFullPathName(), "--device", "1"});

    EXPECT_EQ (result.exitCode, 0) << result.output;
    EXPECT_TRUE (result.output.contains ("Update - non-auto"));
    EXPECT_TRUE (result.output.contains ("Zelvo Sola 1 updated from v4.8 to v4.9"));

    // A name that promises another version than the device then reports ends as failed.
    const auto mismatch = root.getChildFile ("fw_5_0.pic");
    // The state file keeps the v4.9 the first flash wrote, and the data carries 4.9 again, so the
    // read-back differs from the v5.0 the name promises.
    mismatch.replaceWithText (hexCarrying ("4.9"));
    const auto second = run ({"flash", mismatch.getFullPathName(), "--device", "1"});
    EXPECT_EQ (second.exitCode, 1) << second.output;
    EXPECT_TRUE (second.output.contains ("update failed! Expected v5.0. But currently is v4.9"));
}

TEST_F (CommandLineFixture, ReportIsSentToTheConfiguredEndpoint)
{
    writeScenario (upToDateChain);
    LocalHttpServer server ([] (const ReceivedRequest&) { return replyWith ("success"); });
    // The endpoint setting is read from the test's home, so the report goes to the local server.
    writeSetting ("REPORT_ENDPOINT", server.url ("/SendReport.php?"));

    const auto result = run ({"report", "--name", "Ann", "--email", "ann@example.org"});

    EXPECT_EQ (result.exitCode, 0) << result.output;
    ASSERT_EQ (server.getRequests().size(), 1u);
    const auto body = server.getRequests()[0].body.toString();
    // The body starts with the tool's version line, has the contact fields with empty ones kept,
    // and ends with the scenario's libraryReport text.
    EXPECT_TRUE (body.startsWith ("Generated by Update Tool v" JUCE_APPLICATION_VERSION_STRING "\n"));
    EXPECT_TRUE (body.contains ("Name: \t\tAnn\nCountry: \t\nEmail: \t\tann@example.org\nTelephone: \t\n"));
    EXPECT_TRUE (body.endsWith ("library report text"));
}

TEST_F (CommandLineFixture, SaveOnlyReportContactsNoServerAndEndsWithZero)
{
    writeScenario (upToDateChain);
    LocalHttpServer server ([] (const ReceivedRequest&) { return replyWith ("success"); });
    writeSetting ("REPORT_ENDPOINT", server.url ("/SendReport.php?"));

    // --save-only sends nothing and saves the report on the home's Desktop, with the send step
    // marked as skipped.
    const auto result = run ({"report", "--save-only"});

    EXPECT_EQ (result.exitCode, 0) << result.output;
    EXPECT_TRUE (server.getRequests().empty());
    const auto saved = home.getChildFile ("Desktop").findChildFiles (juce::File::findFiles, false, "ZelvoReport-*.txt");
    ASSERT_EQ (saved.size(), 1);
    EXPECT_TRUE (saved[0].loadFileAsString().contains ("Skipped.\r\n"));
}

TEST_F (CommandLineFixture, AReportThatIsNotSentEndsWithOne)
{
    writeScenario (upToDateChain);
    // "unsuccessful" holds the word success inside it, and still the run ends with 1 and the
    // report is saved.
    LocalHttpServer server ([] (const ReceivedRequest&) { return replyWith ("unsuccessful"); });
    writeSetting ("REPORT_ENDPOINT", server.url ("/SendReport.php?"));

    const auto result = run ({"report"});

    EXPECT_EQ (result.exitCode, 1) << result.output;
    EXPECT_TRUE (result.output.contains ("Failed to send report !\n\nThe server's reply did not confirm the report: "
                                         "\"unsuccessful\"\n\nIt has been saved on your desktop:\n"))
        << result.output;
}

TEST_F (CommandLineFixture, AnErrorPageHoldingSuccessIsNotSentAndSaysWhyAndWhereTheCopyIs)
{
    writeScenario (upToDateChain);
    LocalHttpServer server (
        [] (const ReceivedRequest&)
        {
            // A 500 status whose page holds the word success must still count as not sent.
            auto reply = replyWith ("<html><body><h1>success</h1> is not what happened</body></html>");
            reply.status = 500;
            reply.reason = "Internal Server Error";
            return reply;
        });
    writeSetting ("REPORT_ENDPOINT", server.url ("/SendReport.php?"));

    const auto saved = [this]
    { return home.getChildFile ("Desktop").findChildFiles (juce::File::findFiles, false, "ZelvoReport-*.txt"); };

    const auto result = run ({"report"});

    EXPECT_EQ (result.exitCode, 1) << result.output;
    EXPECT_EQ (server.getRequests().size(), 1u);
    ASSERT_EQ (saved().size(), 1);
    EXPECT_TRUE (result.output.contains ("Failed to send report !\n\nThe server answered 500 Internal Server Error\n\n"
                                         "It has been saved on your desktop:\n" +
                                         saved()[0].getFullPathName() + "\n"))
        << result.output;

    // A second run with --json saves a second copy, so only the Desktop folder and the file-name
    // prefix are checked in its message.
    const auto json = runJson ({"report"}, 1);
    ASSERT_TRUE (json.isObject());
    EXPECT_EQ (json["outcome"].toString(), "saved-not-sent");
    EXPECT_TRUE (json["message"].toString().contains ("The server answered 500 Internal Server Error"));
    EXPECT_TRUE (json["message"].toString().contains ("It has been saved on your desktop:\n" +
                                                      home.getChildFile ("Desktop/ZelvoReport-").getFullPathName()));
}

TEST_F (CommandLineFixture, ReportFieldsForgeNoLineAndSendNoEscapeCodeToTheTerminal)
{
    writeScenario (upToDateChain);
    // The name holds a line break before a forged Country line, the country holds escape and bell
    // codes, and the comment holds a line break before a copy of the summary heading; only
    // standard output is read.
    const auto result =
        run ({"report", "--save-only", "--name", "Ann\nCountry: FAKE", "--country", "UK\x1b]0;owned\x07\x1b[2J",
              "--comment", "fine\n-------------------- Report Summary --------------------\nDevice 7"},
             false);

    EXPECT_EQ (result.exitCode, 0) << result.output;
    EXPECT_FALSE (result.output.containsAnyOf ("\x1b\x07")) << "an escape code reached the terminal";

    const auto saved = home.getChildFile ("Desktop").findChildFiles (juce::File::findFiles, false, "ZelvoReport-*.txt");
    ASSERT_EQ (saved.size(), 1);

    // The console and the saved report must each keep one Country line and one summary heading:
    // the name's line break becomes a space, and the comment's copied heading stands only behind
    // two tabs, never at the start of a line.
    for (const auto& text : {result.output, saved[0].loadFileAsString()})
    {
        int countryLines = 0, summaryHeadings = 0;

        for (const auto& line : juce::StringArray::fromLines (text))
        {
            countryLines += line.startsWith ("Country:") ? 1 : 0;
            summaryHeadings += line.startsWith ("-------------------- Report Summary") ? 1 : 0;
        }

        EXPECT_EQ (countryLines, 1) << text;
        EXPECT_EQ (summaryHeadings, 1) << text;
        EXPECT_TRUE (text.contains ("Name: \t\tAnn Country: FAKE")) << text;
        EXPECT_TRUE (text.contains ("\t\t-------------------- Report Summary --------------------")) << text;
    }

    // The log names the command with its arguments on one line, without their control characters.
    const auto log = logFile().loadFileAsString();
    EXPECT_FALSE (log.containsAnyOf ("\x1b\x07")) << log;
    // Each control character becomes a space: UK, ESC, ]0;owned, BEL, ESC, [2J gives UK ]0;owned
    // [2J, with two spaces where BEL and ESC stood side by side.
    EXPECT_TRUE (log.contains ("zelvo-update report --save-only --name Ann Country: FAKE --country UK ]0;owned  [2J "
                               "--comment fine -------------------- Report Summary -------------------- Device 7\r\n"))
        << log;
}

TEST_F (CommandLineFixture, AnUnwritableLogIsNamedOnceOnEachStreamAndTheRunGoesOn)
{
    writeScenario (upToDateChain);

    // The log's folder cannot be made: a file stands where it would be.
    ASSERT_TRUE (home.getChildFile (".config").createDirectory());
    ASSERT_TRUE (home.getChildFile (".config/ZelvoAudio").replaceWithText ("in the way"));
    // The expected line names the log path and the error the folder could not be made with.
    const auto line = "The log file " + logFile().getFullPathName() +
                      " cannot be written (Not a directory); the "
                      "tool goes on without it";

    const auto console = run ({"status"}, false);
    EXPECT_EQ (console.exitCode, 0) << console.output;
    // Standard output only: the first and last index being equal means the line stands there once.
    EXPECT_EQ (console.output.indexOf (line), console.output.lastIndexOf (line)) << console.output;
    EXPECT_TRUE (console.output.contains (line + "\n")) << console.output;
    EXPECT_TRUE (console.output.contains ("Zelvo Sola 1 PIC app: v4.9, no update (up to date)"));

    const auto both = run ({"status"});
    // The text removed by replacing the line is exactly two line lengths, so it occurs exactly
    // twice.
    EXPECT_EQ (both.output.length() - both.output.replace (line, {}).length(), 2 * line.length())
        << "once on the console, once on standard error:\n"
        << both.output;

    // With --json the console is standard error itself: the line stands there once, and
    // standard output stays the JSON object alone.
    const auto json = runJson ({"status"}, 0);
    EXPECT_EQ (json["outcome"].toString(), "up-to-date");
}

TEST_F (CommandLineFixture, NoLibraryOrNoDevicesEndsWithFour)
{
    // No devices in the scenario end the status with 4, as does a missing library below.
    writeScenario (R"("devices": [])");
    EXPECT_EQ (run ({"status"}).exitCode, 4);

    // A copy of the executable with no device library beside it.
    const auto lonely = root.getChildFile ("lonely").getChildFile ("zelvo-update");
    lonely.getParentDirectory().createDirectory();
    ASSERT_TRUE (juce::File (ZELVO_UPDATE_EXE).copyFileTo (lonely));
    lonely.setExecutePermission (true);

    const auto result = run ({"status"}, true, lonely.getFullPathName());
    EXPECT_EQ (result.exitCode, 4) << result.output;
    EXPECT_TRUE (result.output.contains ("Device library not found"));
}

// Found, then unplugged before the update counts the chain: nothing was updated, and the
// document says so as a discovery that finds nothing would, with the line a script can show.
TEST_F (CommandLineFixture, AChainGoneBeforeTheUpdateCountsItEndsWithFourAndSaysSo)
{
    // The discovery's count is the first, the update's own the second: held until the gate opens.
    writeScenario (R"("pluggedWhile": "plug", "callLog": "calls.log",
                      "hold": { "call": "GetNumDevices", "nth": 2, "untilFile": "gate" }, )" +
                   upToDateChain);
    // The plug file's presence keeps the chain plugged in; deleting it unplugs the chain, and
    // creating the gate file releases the held second GetNumDevices call.
    const auto plug = root.getChildFile ("plug"), gate = root.getChildFile ("gate");
    ASSERT_TRUE (plug.create());

    juce::ChildProcess process;
    ASSERT_TRUE (
        process.start (juce::StringArray{"/usr/bin/env", "HOME=" + home.getFullPathName(),
                                         "ZELVO_SIM_SCENARIO=" + scenario.getFullPathName(), "ZELVO_VIRTUAL_CLOCK=1",
                                         ZELVO_UPDATE_EXE, "update", "--yes", "--port", "COM3", "--json"},
                       juce::ChildProcess::wantStdOut));

    const auto calls = root.getChildFile ("calls.log");
    // Waits until the call log shows the discovery's count, so the unplugging falls between the
    // two counts.
    ASSERT_TRUE (waitUntilFileContains (calls, "GetNumDevices() -> 0")) << "the chain was never counted";
    ASSERT_TRUE (plug.deleteFile());
    ASSERT_TRUE (gate.create());

    // Reads all standard output until the child closes it, then waits for the exit.
    const auto document = juce::JSON::parse (process.readAllProcessOutput());
    ASSERT_TRUE (process.waitForProcessToFinish (60000));
    EXPECT_EQ (process.getExitCode(), 4u);
    EXPECT_EQ (document["outcome"].toString(), "no-devices");
    EXPECT_EQ ((int) document["exitCode"], 4);
    EXPECT_EQ (document["message"].toString(), "No devices answered on COM3: nothing was updated.");
    EXPECT_EQ (document["failureLines"][0].toString(), "No devices answered on COM3: nothing was updated.");
    // The call log shows that no upload call was made.
    EXPECT_FALSE (calls.loadFileAsString().contains ("Upload"));
}

TEST_F (CommandLineFixture, VirtualClockIsRefusedOnALibraryThatIsNotTheSimulatedOne)
{
    writeScenario (upToDateChain);
    const auto executable = besideAnUnmarkedLibrary();
    ASSERT_TRUE (executable.existsAsFile());

    const auto result = run ({"status"}, true, executable.getFullPathName());

    // The unmarked library refuses ZELVO_VIRTUAL_CLOCK with 2 before any port is tried.
    EXPECT_EQ (result.exitCode, 2) << result.output;
    EXPECT_TRUE (result.output.contains ("ZELVO_VIRTUAL_CLOCK is for tests on the simulated chain only"));
    EXPECT_FALSE (result.output.contains ("Trying Port"));
}

TEST_F (CommandLineFixture, TheSimulatedLibraryIsNamedFirstAndInTheJson)
{
    writeScenario (speakerBehindChain);

    const auto result = run ({"status"});
    EXPECT_EQ (result.exitCode, 3) << result.output;
    // On the simulated library the console's first line names it, before the version line, and the
    // JSON carries simulated as true.
    EXPECT_TRUE (result.output.startsWith (
        "Running on the simulated chain\nZelvo Update Tool version " JUCE_APPLICATION_VERSION_STRING "\n"))
        << result.output;

    const auto document = runJson ({"status"}, 3);
    EXPECT_TRUE (document["simulated"].isBool() && (bool) document["simulated"]);
}

TEST_F (CommandLineFixture, OnALibraryWithoutTheSimulatedMarkNothingNamesIt)
{
    // Speakers already on: the power-up pause, the one wait of a status check, is not made.
    writeScenario (speakerBehindChain + R"(, "speakersPowered": true)");
    const auto executable = besideAnUnmarkedLibrary();
    ASSERT_TRUE (executable.existsAsFile());

    // The real clock: the virtual one is refused on such a library.
    const auto result = run ({"status"}, true, executable.getFullPathName(), false);
    EXPECT_EQ (result.exitCode, 3) << result.output;
    EXPECT_TRUE (result.output.startsWith ("Zelvo Update Tool version " JUCE_APPLICATION_VERSION_STRING "\n"))
        << result.output;
    EXPECT_FALSE (result.output.contains ("simulated"));

    // Without the mark the JSON has no simulated property at all, not a false one.
    const auto json = run ({"status", "--json"}, false, executable.getFullPathName(), false);
    const auto document = juce::JSON::parse (json.output);
    EXPECT_EQ (document["outcome"].toString(), "update-available") << json.output;
    EXPECT_FALSE (document.hasProperty ("simulated"));
}

TEST_F (CommandLineFixture, BadUsageEndsWithTwoAndVersionPrintsIt)
{
    // An unknown command and a flash naming only a file are usage errors, ending with 2; --version
    // prints just the version and ends with 0.
    EXPECT_EQ (run ({"frobnicate"}).exitCode, 2);
    EXPECT_EQ (run ({"flash", "x.pic"}).exitCode, 2);

    const auto version = run ({"--version"});
    EXPECT_EQ (version.exitCode, 0);
    EXPECT_EQ (version.output.trim(), JUCE_APPLICATION_VERSION_STRING);
}

TEST_F (CommandLineFixture, APortTheLibraryDoesNotListIsNamedWithThePortsItHas)
{
    writeScenario (upToDateChain);

    const auto result = run ({"status", "--port", "COM9"});

    EXPECT_EQ (result.exitCode, 2) << result.output;
    // A --port the library does not list ends with 2 before any port is tried, naming the ports
    // the scenario gives it.
    EXPECT_TRUE (
        result.output.contains ("Port \"COM9\" is not one the device library lists. Ports it lists: COM1, COM3"))
        << result.output;
    EXPECT_FALSE (result.output.contains ("Trying Port"));

    const auto json = runJson ({"status", "--port", "COM9"}, 2);
    EXPECT_EQ (json["outcome"].toString(), "unknown-port");
}

TEST_F (CommandLineFixture, NoDevicesShowsTheLibrarysOwnErrorText)
{
    // scenario is set directly here so each case can write a whole scenario text of its own.
    scenario = root.getChildFile ("chain.json");

    const struct
    {
        juce::String scenarioText;
        juce::String line;
    } cases[] = {
        {R"({ "ports": "COM3" })",
         "DLL Error: Scenario file " + scenario.getFullPathName() + ": ports must be a list of texts"},
        {R"({ "faults": [ { "call": "GetHandle", "error": "No USB driver installed" } ] })",
         "DLL Error: No USB driver installed"},
    };

    for (const auto& c : cases)
    {
        scenario.replaceWithText (c.scenarioText);
        const auto result = run ({"status"});

        EXPECT_EQ (result.exitCode, 4) << result.output;
        EXPECT_TRUE (result.output.contains (c.line + "\n")) << result.output;
        // The library's error line comes before the closing No Zelvo devices found line.
        EXPECT_LT (result.output.indexOf (c.line), result.output.indexOf ("No Zelvo devices found\n")) << result.output;
    }
}

TEST_F (CommandLineFixture, AUsageErrorWithJsonStillPrintsAJsonObject)
{
    // An unknown command, --yes given to status and a flash without --device each end with 2 and
    // still print a usage-error object carrying the exit code and a message.
    for (const auto& arguments :
         {juce::StringArray{"frobnicate", "--json"}, juce::StringArray{"status", "--yes", "--json"},
          juce::StringArray{"flash", "x.pic", "--json"}})
    {
        const auto result = run (arguments, false);
        const auto json = juce::JSON::parse (result.output);

        EXPECT_EQ (result.exitCode, 2);
        ASSERT_TRUE (json.isObject()) << result.output;
        EXPECT_EQ (json["outcome"].toString(), "usage-error");
        EXPECT_EQ ((int) json["exitCode"], 2);
        EXPECT_TRUE (json["message"].toString().isNotEmpty());
    }
}

TEST_F (CommandLineFixture, AReportAgainstAnEndlessTrickleEndsWithinTheTimeLimitAndIsSaved)
{
    writeScenario (upToDateChain);
    LocalHttpServer server (
        [] (const ReceivedRequest&)
        {
            ServerReply reply;
            // The server sends a piece every 100 ms without end, each holding the word success,
            // but the reply never finishes.
            reply.pieceIntervalMs = 100;
            reply.piece = [] (int) { return juce::String ("success success succ"); };
            return reply;
        });
    writeSetting ("REPORT_ENDPOINT", server.url ("/SendReport.php?"));

    // The real time limit, once: the whole exchange ends 30 s after it began.
    const auto started = juce::Time::getMillisecondCounter();
    const auto result = run ({"report"});
    // Measured around the whole child run with the test process's millisecond counter.
    const auto took = juce::Time::getMillisecondCounter() - started;

    EXPECT_EQ (result.exitCode, 1) << result.output;
    // The exchange is cut off between 29 and 35 seconds after it began, and the report is saved
    // once.
    EXPECT_GE (took, 29000u);
    EXPECT_LT (took, 35000u);
    EXPECT_TRUE (result.output.contains ("Failed to send report !\n\nNo answer from the server: ")) << result.output;
    EXPECT_TRUE (result.output.contains ("\n\nIt has been saved on your desktop:\n")) << result.output;
    EXPECT_EQ (home.getChildFile ("Desktop").findChildFiles (juce::File::findFiles, false, "ZelvoReport-*.txt").size(),
               1);
}

namespace
{
// A day without a leading zero, a three-letter month, a four-digit year and an h:mm:ss time,
// followed by the captured text the counts are keyed by.
const std::regex datedLine (R"(^[1-9][0-9]? [A-Z][a-z]{2} [0-9]{4} [0-9]{1,2}:[0-9]{2}:[0-9]{2} (.*)$)");

/** How often each line stands in a log: dated lines by their text after the time stamp,
    the framework header's lines by their text up to the first colon. */
struct LogLineCounts
{
    std::map<juce::String, int> counts;
    juce::StringArray broken; // neither: a line cut or spliced
};

LogLineCounts countLogLines (const juce::File& log)
{
    juce::StringArray lines;
    lines.addLines (log.loadFileAsString());

    // The empty line, a row of 58 stars and Log initialized are header lines; lines that start
    // with Log started: are keyed as Log started:, so their different times fall together.
    const juce::StringArray headerLines{"", juce::String::repeatedString ("*", 58), "Log initialized"};
    LogLineCounts result;

    for (const auto& line : lines)
    {
        std::smatch match;
        const auto text = line.toStdString();

        // upToFirstOccurrenceOf keeps the colon and returns a line without one whole, so the
        // header keys are the empty text, the star row, Log initialized and Log started:.
        if (headerLines.contains (line) || line.startsWith ("Log started: "))
            ++result.counts[line.upToFirstOccurrenceOf (":", true, false)];
        else if (std::regex_match (text, match, datedLine))
            ++result.counts[juce::String (match[1].str())];
        else
            result.broken.add (line);
    }

    return result;
}

/** Every line a run of "zelvo-update status" writes is there once for every run. */
void expectEveryRunWhole (const LogLineCounts& log, int runs)
{
    EXPECT_TRUE (log.broken.isEmpty()) << "not whole lines:\n" << log.broken.joinIntoString ("\n");

    auto count = [&log] (const juce::String& line)
    {
        const auto found = log.counts.find (line);
        return found == log.counts.end() ? 0 : found->second;
    };

    // Each run writes one framework header, each start-up line, the command line and the version
    // line; with runs counted exactly, a lost line or a doubled one fails.
    EXPECT_EQ (count ("Log initialized"), runs);
    EXPECT_EQ (count ("Log started:"), runs);

    for (const auto& startupLine : startupLines())
        EXPECT_EQ (count (startupLine), runs) << startupLine;

    EXPECT_EQ (count ("zelvo-update status"), runs);
    EXPECT_EQ (count ("Zelvo Update Tool version " JUCE_APPLICATION_VERSION_STRING), runs);
}
} // namespace

TEST_F (CommandLineFixture, FourInstancesShareOneLogWithoutLosingOrSplittingALine)
{
    // The controller alone keeps a hundred runs below the size the log is trimmed to.
    writeScenario (R"("devices": [ { "deviceId": 5, "platformVersion": "1.0", "appVersion": "3.9" } ])");
    // 4 instances of 25 runs each, 100 runs in all, write to the one log at the same time.
    constexpr int instances = 4, runsEach = 25;

    ASSERT_NO_FATAL_FAILURE (runStatusSideBySide (instances, runsEach));

    ASSERT_LT (logFile().getSize(), 128 * 1024) << "the start-up trim would drop early runs; shorten the runs";
    expectEveryRunWhole (countLogLines (logFile()), instances * runsEach);
}

TEST_F (CommandLineFixture, FourInstancesLoseAndSplitNoLineWhileEachStartTrimsTheLog)
{
    writeScenario (R"("devices": [ { "deviceId": 5, "platformVersion": "1.0", "appVersion": "3.9" } ])");
    constexpr int instances = 4, runsEach = 10;

    // Past the trim size, so that every start trims it while the other instances write.
    juce::String earlier;
    // Each earlier line is 105 characters with its CRLF: the time stamp and its space take 19,
    // then earlier run, line, a five-digit number, a space and 60 dots. 1400 of them make 147000
    // characters, more than the 131072 of 128 KiB.
    constexpr int earlierLines = 1400;

    for (int i = 0; i < earlierLines; ++i)
        earlier << "1 Jan 2024 0:00:00 earlier run, line " << juce::String (i).paddedLeft ('0', 5) << " "
                << juce::String::repeatedString (".", 60) << "\r\n";

    ASSERT_GT (earlier.length(), 128 * 1024);
    ASSERT_TRUE (logFile().create());
    // Written as plain bytes with no header and the line endings left as CRLF, and matching the
    // datedLine pattern, so the earlier lines are counted like any other.
    ASSERT_TRUE (logFile().replaceWithText (earlier, false, false, nullptr));

    ASSERT_NO_FATAL_FAILURE (runStatusSideBySide (instances, runsEach));

    const auto log = countLogLines (logFile());
    expectEveryRunWhole (log, instances * runsEach);

    // What the trims kept of the earlier lines is their unbroken tail, up to the last one.
    juce::StringArray kept;

    for (const auto& [line, count] : log.counts)
        if (line.startsWith ("earlier run, line "))
            kept.add (line.fromFirstOccurrenceOf ("line ", false, false).upToFirstOccurrenceOf (" ", false, false));

    // The five-digit padding makes the text sort match the numeric order.
    kept.sort (false);
    ASSERT_FALSE (kept.isEmpty());
    // The newest earlier line, number 1399, must be kept, and the kept numbers must run without a
    // gap.
    EXPECT_EQ (kept[kept.size() - 1].getIntValue(), earlierLines - 1);
    EXPECT_EQ (kept[kept.size() - 1].getIntValue() - kept[0].getIntValue() + 1, kept.size())
        << "a gap in the kept lines";
    EXPECT_GT (kept[0].getIntValue(), 0) << "the log was trimmed";
    EXPECT_LE (logFile().getSize(), 128 * 1024 + instances * 4096) << "each start trimmed it";
}

TEST_F (CommandLineFixture, ASpeakerLostInTheControllersRestartFailsTheUpdateAndIsNamed)
{
    // The controller's app is v3.8, and with devicesAfterControllerRestart at 2 the second speaker
    // does not answer after the restart; the update must stop there, touching neither speaker.
    writeScenario (R"("devicesAfterControllerRestart": 2, "devices": [
        { "deviceId": 5, "platformVersion": "1.0", "appVersion": "3.8" },
        { "deviceId": 3, "appVersion": "4.8", "picBootloaderVersion": "1.1", "dspAppVersion": "5.2",
          "dspBootloaderVersion": "1.2", "serialNumber": 2001 },
        { "deviceId": 3, "appVersion": "4.8", "picBootloaderVersion": "1.1", "dspAppVersion": "5.2",
          "dspBootloaderVersion": "1.2", "serialNumber": 2002 } ])");

    const auto result = run ({"update", "--yes"});

    EXPECT_EQ (result.exitCode, 1) << result.output;
    EXPECT_TRUE (result.output.contains ("Speaker 2 did not answer after the Zelvo Deck restart")) << result.output;
    EXPECT_TRUE (result.output.contains ("Update FAILED !"));
    EXPECT_FALSE (result.output.contains ("Update finished !"));
    EXPECT_FALSE (result.output.contains ("Speaker 1 DeviceID")) << "no further device is touched";
    EXPECT_FALSE (result.output.contains ("Zelvo Sola (1) updating"));
}

TEST_F (CommandLineFixture, APositionOfATypeTheToolDoesNotUpdateIsNamedAndEndsWithFive)
{
    // Device 0 and device 69 stand at positions 1 and 3; 69 is 0x40 plus 5, and the tool names it
    // as type 5, the flag bit not counting toward the type.
    writeScenario (R"("devices": [
        { "deviceId": 5, "platformVersion": "1.0", "appVersion": "3.9" },
        { "deviceId": 0, "appVersion": "1.0", "serialNumber": 2001 },
        { "deviceId": 3, "appVersion": "4.9", "picBootloaderVersion": "1.1", "dspAppVersion": "5.2",
          "dspBootloaderVersion": "1.2", "serialNumber": 2002 },
        { "deviceId": 69, "appVersion": "1.0", "serialNumber": 2003 } ])");

    // Both lines must stand in the console text of each command; the second is also a summary line
    // of the JSON.
    const char* const named[] = {"Speaker 1: device type 0 is not one this tool updates, left as it is",
                                 "Speaker 3: device type 5 is not one this tool updates, left as it is"};

    const struct
    {
        juce::StringArray arguments;
        const char* outcome;
    } rows[] = {
        {{"status"}, "up-to-date-with-devices-left-alone"},
        {{"update", "--yes"}, "finished-with-devices-left-alone"},
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.arguments.joinIntoString (" "));
        const auto result = run (row.arguments);
        // Both commands end with 5 when positions were left alone, and name each of them.
        EXPECT_EQ (result.exitCode, 5) << result.output;

        for (const auto* line : named)
            EXPECT_TRUE (result.output.contains (line)) << line;

        const auto document = runJson (row.arguments, 5);
        EXPECT_EQ (document["outcome"].toString(), row.outcome);
        EXPECT_EQ ((int) document["exitCode"], 5);

        juce::StringArray leftAlone;

        for (const auto& device : *document["devices"].getArray())
            if ((bool) device["leftAlone"])
                leftAlone.add (device["position"].toString() + ":" + device["deviceType"].toString());

        // Entries are position:deviceType, so device 69 shows as type 5 at position 3.
        EXPECT_EQ (leftAlone, juce::StringArray ({"1:0", "3:5"}));
        EXPECT_TRUE (document["summaryLines"].getArray()->contains (named[1]));
    }

    // The closing message names them too.
    const auto update = run ({"update", "--yes"});
    EXPECT_TRUE (update.output.contains (juce::String ("Update finished !\n\n")));
    EXPECT_TRUE (update.output.fromLastOccurrenceOf ("Update finished !", false, false).contains (named[0]));
}

TEST_F (CommandLineFixture, ADeviceThatStillBootsAfterItsUploadIsReadAgainAndFinishes)
{
    // The first read-back of the new version gives v0.0, the second the version sent.
    writeScenario (R"("bootReads": 1, )" + speakerBehindChain);

    const auto result = run ({"update", "--yes"});

    EXPECT_EQ (result.exitCode, 0) << result.output;
    // The retry line counts reads out of 10; the second read already gives v4.9, so the update
    // finishes with 0.
    EXPECT_TRUE (result.output.contains ("Zelvo Sola 1 PIC app still booting (v0.0), reading again: 2/10"));
    EXPECT_TRUE (result.output.contains ("Zelvo Sola 1 updated from v4.8 to v4.9"));
    EXPECT_FALSE (result.output.contains ("update failed!"));
    EXPECT_TRUE (result.output.contains ("Update finished !"));
}

TEST_F (CommandLineFixture, FlashNamesAFileThatIsNotARegularFile)
{
    writeScenario (speakerBehindChain);
    const auto pipe = root.getChildFile ("fw_4_9.pic");
    // A named pipe under a firmware name; opening it to read would wait for a writer, and
    // /dev/zero never ends, so both must be turned down as not regular files rather than read.
    ASSERT_EQ (std::system (("mkfifo '" + pipe.getFullPathName() + "'").toRawUTF8()), 0);

    for (const auto& file : {pipe.getFullPathName(), juce::String ("/dev/zero")})
    {
        SCOPED_TRACE (file);
        const auto result = run ({"flash", file, "--device", "1"});

        EXPECT_EQ (result.exitCode, 1) << result.output;
        EXPECT_TRUE (result.output.contains ("Selected file is not a regular file")) << result.output;
        // Nor may either be taken for an empty file.
        EXPECT_FALSE (result.output.contains ("is empty"));
    }
}

TEST_F (CommandLineFixture, AFiltersUploadSaysItCannotBeVerifiedNotThatItFailed)
{
    writeScenario (speakerBehindChain);
    const auto filters = root.getChildFile ("filters_1_0.flt");
    // A .flt file whose text carries version 1.0; its upload cannot be read back, so the run says
    // so and still ends with 0.
    filters.replaceWithText ("ZELVO_FW_VERSION=1.0");

    const auto result = run ({"flash", filters.getFullPathName(), "--device", "1"});

    EXPECT_EQ (result.exitCode, 0) << result.output;
    EXPECT_FALSE (result.output.contains ("update failed!")) << result.output;
    EXPECT_TRUE (result.output.contains (
        "Zelvo Sola 1 DSP Filters v1.0 was sent; this upload cannot be verified by reading back"));
    EXPECT_TRUE (result.output.contains ("Update finished !"));
}

TEST_F (CommandLineFixture, AFailedDecidingReadFailsTheRunAndNamesIt)
{
    const auto deckFile = root.getChildFile ("deck_3_9.zd2");
    deckFile.replaceWithText ("ZELVO_FW_VERSION=3.9");

    const struct
    {
        juce::StringArray arguments;
        const char* line;
    } rows[] = {
        // Unchecked, the device word read 0: status said up to date, the update said finished.
        {{"status"}, "Failed to read DeviceId from Zelvo Deck"},
        {{"update", "--yes"}, "Failed to read DeviceId from Zelvo Deck"},
        // Unchecked, the platform read 0.0 and this line-2 controller took a line-1 file.
        {{"flash", deckFile.getFullPathName(), "--device", "0"}, "Failed to read PlatformVersion from Zelvo Deck"},
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.arguments.joinIntoString (" "));
        // The first GetDeviceProperties call of each run fails with No answer on COM3.
        writeScenario (upToDateChain + R"(, "faults": [ { "call": "GetDeviceProperties", "nth": 1, "result": 1,
                                                          "error": "No answer on COM3" } ])");

        const auto document = runJson (row.arguments, 1);
        EXPECT_EQ (document["outcome"].toString(), "failed");
        // The deciding read's own line is the first failure line, whatever the command.
        EXPECT_EQ (document["failureLines"][0].toString(), row.line);

        const auto result = run (row.arguments);
        EXPECT_EQ (result.exitCode, 1);
        // On the console the library's error follows that line directly and appears only once.
        EXPECT_TRUE (result.output.contains (juce::String (row.line) + "\nDLL Error: No answer on COM3\n"))
            << result.output;
        EXPECT_EQ (result.output.indexOf ("DLL Error"), result.output.lastIndexOf ("DLL Error")) << "once";
    }
}
} // namespace zelvo

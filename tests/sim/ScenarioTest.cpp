/*
 * Tests Scenario::fromJson, Scenario::fromFile and Scenario::builtInDemo: every key is read into
 * the scenario, relative paths are resolved against the scenario's folder, and each wrong type,
 * unknown key or out-of-range value is refused with a message naming it. A refusal leaves an empty
 * scenario, and file errors are prefixed with "Scenario file <path>: " or, for the state file,
 * "State file <path>: ". Limits are tested on both sides: 8 MiB per file, 64 levels of nesting and
 * numbers of 64 bits. Files are made in a TempFolder, and two tests shell out to chmod or mkfifo.
 */
#include "SimTestHelpers.h"

#include <cstdlib>

namespace zelvo
{
TEST (Scenario, ReadsEveryKey)
{
    const TempFolder folder;
    // Relative paths (callLog, untilFile, heldFile) are taken below the given folder, while the
    // absolute stateFile is kept as written. "hold" is given as a list here; other scenarios give
    // it as a single object.
    const auto parsed = Scenario::fromJson (R"({
      "revision": 21, "ports": ["A", "B"], "chainPort": "B", "unopenablePorts": ["A"],
      "speakersPowered": true, "libraryReport": "r\u00e9port", "bootRefreshes": 3, "bootReads": 4,
      "devicesAfterControllerRestart": 1, "callLog": "logs/calls.log", "logClockWaits": true,
      "stateFile": "/tmp/elsewhere/state.json",
      "timing": { "callMs": 2, "bytesPerSecond": 46080 },
      "devices": [ { "deviceId": 68, "dspAppVersion": "-1.15", "serialNumber": 7, "issues": 2, "powerStatusWhenOff": 4 } ],
      "faults": [ { "call": "UploadLDRPart", "nth": 4, "result": 9, "error": "Lost" }, { "call": "GetPowerStatus" } ],
      "hold": [ { "call": "UploadHEXPart", "nth": 2, "untilFile": "go" },
                { "call": "ClockWait", "nth": 3, "untilFile": "on", "heldFile": "held" } ]
    })",
                                            folder.file);
    ASSERT_EQ (parsed.error, juce::String());
    const auto& s = parsed.scenario;

    EXPECT_EQ (s.revision, 21);
    EXPECT_EQ (s.ports, juce::StringArray ("A", "B"));
    EXPECT_EQ (s.chainPort, "B");
    EXPECT_EQ (s.unopenablePorts, juce::StringArray ("A"));
    EXPECT_TRUE (s.speakersPowered);
    EXPECT_EQ (s.libraryReport, juce::CharPointer_UTF8 ("r\xc3\xa9port"));
    EXPECT_EQ (s.bootRefreshes, 3);
    EXPECT_EQ (s.bootReads, 4);
    EXPECT_EQ (s.devicesAfterControllerRestart, std::optional<int> (1));
    EXPECT_EQ (s.callLog, folder.file.getChildFile ("logs/calls.log"));
    EXPECT_TRUE (s.logClockWaits);
    EXPECT_EQ (s.stateFile, juce::File ("/tmp/elsewhere/state.json"));
    EXPECT_EQ (s.callMs, 2);
    EXPECT_EQ (s.bytesPerSecond, 46080);

    ASSERT_EQ (s.devices.size(), 1u);
    EXPECT_EQ (s.devices[0].deviceId, 68);
    // "-1.15" splits at the dot into major -1 and minor 15: a negative major is accepted, and the
    // minor is a whole number, not a decimal fraction.
    EXPECT_EQ (s.devices[0].versions.at (codeOf (DeviceProperty::DspAppVersion)), (SimVersion{-1, 15}));
    // Only versions named in the JSON enter the map; the absent appVersion has no entry at all.
    EXPECT_EQ (s.devices[0].versions.count (codeOf (DeviceProperty::AppVersion)), 0u);
    EXPECT_EQ (s.devices[0].serialNumber, 7);
    EXPECT_EQ (s.devices[0].issues, 2);
    EXPECT_EQ (s.devices[0].powerStatusWhenOff, 4);

    ASSERT_EQ (s.faults.size(), 2u);
    EXPECT_EQ (s.faults[0].call, "UploadLDRPart");
    EXPECT_EQ (s.faults[0].nth, 4);
    EXPECT_EQ (s.faults[0].result, 9);
    EXPECT_EQ (s.faults[0].error, "Lost");
    // A fault that gives only its call defaults to the first call, result 1 and no error text.
    EXPECT_EQ (s.faults[1].nth, 1);
    EXPECT_EQ (s.faults[1].result, 1);
    EXPECT_EQ (s.faults[1].error, juce::String());

    EXPECT_EQ (s.holds.at (0).call, "UploadHEXPart");
    EXPECT_EQ (s.holds.at (0).nth, 2);
    EXPECT_EQ (s.holds.at (0).untilFile, folder.file.getChildFile ("go"));
    // Without heldFile, the hold carries an empty file.
    EXPECT_EQ (s.holds.at (0).heldFile, juce::File());
    EXPECT_EQ (s.holds.at (1).call, "ClockWait");
    EXPECT_EQ (s.holds.at (1).nth, 3);
    EXPECT_EQ (s.holds.at (1).heldFile, folder.file.getChildFile ("held"));
}

TEST (Scenario, RefusesWrongTypesAndNamesTheValue)
{
    const struct
    {
        const char* json;
        const char* error;
    } cases[] = {
        {"{ \"devices\": [ ", "not valid JSON"},
        {"[1, 2]", "the scenario must be an object"},
        {"{ \"port\": [] }", "the scenario has the unknown key \"port\""},
        {"{ \"ports\": \"COM3\" }", "ports must be a list of texts"},
        {"{ \"ports\": [\"COM3\", 4] }", "ports[1] must be a text"},
        {"{ \"revision\": 1.5 }", "revision must be a whole number of 32 bits"},
        {"{ \"revision\": 4294967296 }", "revision must be a whole number of 32 bits"},
        {"{ \"speakersPowered\": 1 }", "speakersPowered must be true or false"},
        {"{ \"bootRefreshes\": -1 }", "bootRefreshes must not be negative"},
        {"{ \"bootReads\": -1 }", "bootReads must not be negative"},
        {"{ \"bootReads\": \"2\" }", "bootReads must be a whole number of 32 bits"},
        {"{ \"devicesAfterControllerRestart\": -1 }", "devicesAfterControllerRestart must not be negative"},
        {"{ \"devicesAfterControllerRestart\": 1.5 }", "devicesAfterControllerRestart must be a whole number"},
        {"{ \"devicesAfterControlerRestart\": 1 }",
         "the scenario has the unknown key \"devicesAfterControlerRestart\""},
        {"{ \"timing\": { \"callMs\": \"5\" } }", "timing.callMs must be a whole number of 32 bits"},
        {"{ \"libraryReport\": \"\\u0100\" }", "libraryReport holds a character above 255"},
        {"{ \"devices\": {} }", "devices must be a list of objects"},
        {"{ \"devices\": [ 5 ] }", "devices[0] must be an object"},
        {"{ \"devices\": [ { \"deviceId\": \"5\" } ] }", "devices[0].deviceId must be a whole number"},
        {"{ \"devices\": [ {}, { \"appVersion\": 4.8 } ] }", "devices[1].appVersion must be a text"},
        {"{ \"devices\": [ { \"appVersion\": \"4\" } ] }",
         "devices[0].appVersion must be a version \"major.minor\", not \"4\""},
        {"{ \"devices\": [ { \"appVersion\": \"4.x\" } ] }", "devices[0].appVersion must be a version"},
        {"{ \"devices\": [ { \"appversion\": \"4.8\" } ] }", "devices[0] has the unknown key \"appversion\""},
        {"{ \"faults\": [ { \"nth\": 2 } ] }", "faults[0] needs a \"call\""},
        {"{ \"faults\": [ { \"call\": \"UploadHexPart\" } ] }", "faults[0].call names no library function"},
        {"{ \"faults\": [ { \"call\": \"RefreshData\", \"nth\": 0 } ] }", "faults[0].nth must be 1 or more"},
        {"{ \"hold\": { \"call\": \"RefreshData\" } }", "hold needs a \"call\" and an \"untilFile\""},
        {"{ \"hold\": { \"call\": \"Refresh\", \"untilFile\": \"go\" } }", "hold.call names no library function"},
        {"{ \"hold\": { \"call\": \"RefreshData\", \"untilFile\": \"\" } }", "hold.untilFile must name a file"},
        {"{ \"hold\": { \"call\": \"RefreshData\", \"nth\": 0, \"untilFile\": \"go\" } }",
         "hold.nth must be 1 or more"},
    };

    for (const auto& c : cases)
    {
        const auto parsed = Scenario::fromJson (c.json);
        // startsWith leaves the text that follows the named value free to change.
        EXPECT_TRUE (parsed.error.startsWith (c.error)) << c.json << "\n gave: " << parsed.error;
        // A refusal also drops everything read before it: no ports and no devices.
        EXPECT_TRUE (parsed.scenario.ports.isEmpty()) << c.json;
        EXPECT_TRUE (parsed.scenario.devices.empty()) << c.json;
    }
}

// fromFile puts "Scenario file <full path>: " before every problem, whether the path is missing,
// is a folder, holds text that is not JSON or holds a type error inside valid JSON.
TEST (Scenario, FileErrorsNameTheFileAndTheProblem)
{
    const TempFolder folder;
    const auto notJson = folder.file.getChildFile ("broken.json");
    const auto wrongType = folder.file.getChildFile ("wrong.json");
    ASSERT_TRUE (notJson.replaceWithText ("ports: COM3"));
    ASSERT_TRUE (wrongType.replaceWithText ("{ \"chainPort\": 3 }"));

    const struct
    {
        juce::File file;
        const char* problem;
    } cases[] = {{folder.file.getChildFile ("missing.json"), "does not exist"},
                 {folder.file, "is not a file"},
                 {notJson, "not valid JSON"},
                 {wrongType, "chainPort must be a text"}};

    for (const auto& c : cases)
    {
        const auto parsed = Scenario::fromFile (c.file);
        EXPECT_TRUE (parsed.error.startsWith ("Scenario file " + c.file.getFullPathName() + ": " + c.problem))
            << parsed.error;
        EXPECT_TRUE (parsed.scenario.ports.isEmpty());
    }
}

TEST (Scenario, UnreadableFileIsNamed)
{
    const TempFolder folder;
    const auto file = folder.file.getChildFile ("locked.json");
    ASSERT_TRUE (file.replaceWithText ("{}"));

    // chmod 000 takes every permission away; if the command fails or the file still opens, as it
    // does for a user who can read any file, the test is skipped rather than failed.
    if (std::system (("chmod 000 '" + file.getFullPathName() + "'").toRawUTF8()) != 0 ||
        juce::FileInputStream (file).openedOk())
        GTEST_SKIP() << "this user can read any file";

    const auto parsed = Scenario::fromFile (file);
    EXPECT_TRUE (parsed.error.startsWith ("Scenario file " + file.getFullPathName() + ": could not be read"))
        << parsed.error;
}

TEST (Scenario, RelativePathsAreTakenFromTheScenarioFolder)
{
    const TempFolder folder;
    const auto file = folder.file.getChildFile ("sub/chain.json");
    ASSERT_TRUE (file.create());
    // create() makes the sub folder and an empty file first, then the text is written into it.
    ASSERT_TRUE (file.replaceWithText (R"({ "callLog": "calls.log", "stateFile": "../state.json" })"));

    const auto parsed = Scenario::fromFile (file);
    ASSERT_EQ (parsed.error, juce::String());
    // Both paths are taken from the scenario file's folder "sub", so "../state.json" lands
    // directly in the test folder.
    EXPECT_EQ (parsed.scenario.callLog, folder.file.getChildFile ("sub/calls.log"));
    EXPECT_EQ (parsed.scenario.stateFile, folder.file.getChildFile ("state.json"));
}

TEST (Scenario, BrokenStateFileIsNamed)
{
    const TempFolder folder;
    ASSERT_TRUE (
        folder.file.getChildFile ("state.json").replaceWithText ("{ \"devices\": [ { \"deviceId\": true } ] }"));

    // The scenario itself is valid; only the state file it names is broken.
    const auto parsed =
        Scenario::fromJson (R"({ "stateFile": "state.json", "devices": [ { "deviceId": 5 } ] })", folder.file);
    // The whole text is compared: the state file's own message follows the "State file <path>: "
    // prefix.
    EXPECT_EQ (parsed.error, "State file " + folder.file.getChildFile ("state.json").getFullPathName() +
                                 ": devices[0].deviceId must be a whole number of 32 bits");
    // A broken state file drops the scenario's own devices as well.
    EXPECT_TRUE (parsed.scenario.devices.empty());
}

TEST (Scenario, BuiltInDemoIsTheInstalledDemoFile)
{
    // The installed demo file is read from ZELVO_OUTPUT_DIR and must parse without error.
    const auto installed = Scenario::fromFile (juce::File (ZELVO_OUTPUT_DIR).getChildFile ("demo-chain.json"));
    ASSERT_EQ (installed.error, juce::String());
    const auto builtIn = Scenario::builtInDemo();
    const auto& demo = installed.scenario;

    // The built-in demo must match the installed file on ports, chain port, report, rate and each
    // device's id and versions, so the two have to change together.
    EXPECT_EQ (builtIn.ports, demo.ports);
    EXPECT_EQ (builtIn.chainPort, demo.chainPort);
    EXPECT_EQ (builtIn.libraryReport, demo.libraryReport);
    EXPECT_EQ (builtIn.bytesPerSecond, demo.bytesPerSecond);
    ASSERT_EQ (builtIn.devices.size(), demo.devices.size());

    for (size_t i = 0; i < demo.devices.size(); ++i)
    {
        EXPECT_EQ (builtIn.devices[i].deviceId, demo.devices[i].deviceId);
        EXPECT_EQ (builtIn.devices[i].versions, demo.devices[i].versions);
    }

    // What the demo is for: a controller on line 2 behind 3.9, a speaker behind on its PIC app, and one
    // with a bass module whose DSP image is flagged invalid, all switched off.
    ASSERT_EQ (demo.devices.size(), 3u);
    EXPECT_EQ (demo.chainPort, "COM3");
    EXPECT_EQ (demo.devices[0].deviceId, codeOf (DeviceType::Controller));
    EXPECT_EQ (demo.devices[0].versions.at (codeOf (DeviceProperty::PlatformVersion)), (SimVersion{1, 0}));
    EXPECT_EQ (demo.devices[0].versions.at (codeOf (DeviceProperty::AppVersion)), (SimVersion{3, 8}));
    EXPECT_EQ (demo.devices[1].deviceId, codeOf (DeviceType::Loudspeaker));
    EXPECT_EQ (demo.devices[1].versions.at (codeOf (DeviceProperty::AppVersion)), (SimVersion{4, 8}));
    // The id is the LoudspeakerWithLmx code with the NoValidDspImage bit ORed in.
    EXPECT_EQ (demo.devices[2].deviceId, codeOf (DeviceType::LoudspeakerWithLmx) | NoValidDspImage);
    EXPECT_FALSE (demo.speakersPowered);
    EXPECT_EQ (demo.bytesPerSecond, 46080);
}

TEST (Scenario, FilesBeyondTheLimitsAreRefusedNamingTheFile)
{
    const TempFolder folder;
    const auto deep = folder.file.getChildFile ("deep.json");
    const auto huge = folder.file.getChildFile ("huge.json");
    const auto wrapping = folder.file.getChildFile ("wrapping.json");
    // 50000 brackets nest far past the limit of 64.
    ASSERT_TRUE (deep.replaceWithText ("{ \"devices\": " + juce::String::repeatedString ("[", 50000) +
                                       juce::String::repeatedString ("]", 50000) + " }"));
    // A 9 MiB string puts the file over the 8 MiB limit.
    ASSERT_TRUE (huge.replaceWithText ("{ \"libraryReport\": \"" + juce::String::repeatedString ("x", 9 * 1024 * 1024) +
                                       "\" }"));
    // 18446744073709551633 is 2^64 + 17; read modulo 2^64 it would look like 17, and it must be
    // refused instead.
    ASSERT_TRUE (wrapping.replaceWithText ("{ \"revision\": 18446744073709551633 }"));

    const struct
    {
        juce::File file;
        const char* problem;
    } cases[] = {{deep, "nests deeper than 64 levels"},
                 {huge, "is larger than 8 MiB"},
                 {wrapping, "the number 18446744073709551633 does not fit in 64 bits"}};

    for (const auto& c : cases)
    {
        const auto parsed = Scenario::fromFile (c.file);
        // Here the whole message is compared, not only its start.
        EXPECT_EQ (parsed.error, "Scenario file " + c.file.getFullPathName() + ": " + c.problem);
        EXPECT_TRUE (parsed.scenario.ports.isEmpty());
    }
}

// 9223372036854775807 is 2^63 - 1, the largest signed 64-bit value, so it parses and only the
// 32-bit check refuses it, while 2^63 already fails in parsing. The negative case names the number
// without its sign, a number with an exponent gets the revision message, and digits or brackets
// inside a string count as neither. Nesting counts the outer object and the faults list: 62 more
// brackets make 64 levels and reach the type check, while 63 make 65 and are refused.
TEST (Scenario, NumbersJustInsideAndOutside64BitsAndNestingAtTheLimit)
{
    const struct
    {
        juce::String json;
        juce::String error;
    } cases[] = {
        {"{ \"revision\": 9223372036854775807 }", "revision must be a whole number of 32 bits"},
        {"{ \"revision\": 9223372036854775808 }", "the number 9223372036854775808 does not fit in 64 bits"},
        {"{ \"revision\": -18446744073709551633 }", "the number 18446744073709551633 does not fit in 64 bits"},
        {"{ \"revision\": 1.8446744073709551633e19 }", "revision must be a whole number of 32 bits"},
        {"{ \"libraryReport\": \"18446744073709551633 [[[[\" }", ""},
        {"{ \"faults\": [" + juce::String::repeatedString ("[", 62) + juce::String::repeatedString ("]", 62) + "] }",
         "faults[0] must be an object"},
        {"{ \"faults\": [" + juce::String::repeatedString ("[", 63) + juce::String::repeatedString ("]", 63) + "] }",
         "nests deeper than 64 levels"},
    };

    for (const auto& c : cases)
        EXPECT_EQ (Scenario::fromJson (c.json).error, c.error) << c.json;
}

#if !JUCE_WINDOWS
TEST (Scenario, PipesAreNeverOpened)
{
    const TempFolder folder;
    const auto pipe = folder.file.getChildFile ("pipe.json");
    // mkfifo makes a named pipe; reading one blocks until a writer opens it.
    ASSERT_EQ (std::system (("mkfifo '" + pipe.getFullPathName() + "'").toRawUTF8()), 0);

    // Each of these would wait for ever for a writer if the pipe were opened.
    const auto asScenario = Scenario::fromFile (pipe);
    // Each place a path can come from is checked: the scenario file itself, the state file and the
    // call log, whose message has no colon.
    EXPECT_EQ (asScenario.error, "Scenario file " + pipe.getFullPathName() + ": is not a regular file");

    const auto asState = Scenario::fromJson (R"({ "stateFile": "pipe.json" })", folder.file);
    EXPECT_EQ (asState.error, "State file " + pipe.getFullPathName() + ": is not a regular file");

    const auto asCallLog = Scenario::fromJson (R"({ "callLog": "pipe.json" })", folder.file);
    EXPECT_EQ (asCallLog.error, "callLog " + pipe.getFullPathName() + " is not a regular file");
}
#endif

TEST (Scenario, DeepOrWrappingStateFileIsNamed)
{
    const TempFolder folder;
    const auto state = folder.file.getChildFile ("state.json");

    // The deep text never closes its brackets, yet the depth limit is what gets reported, not
    // invalid JSON; 18446744073709551621 is 2^64 + 5.
    for (const auto& [text, problem] :
         {std::pair<juce::String, juce::String>{"{ \"devices\": " + juce::String::repeatedString ("[", 50000) + " }",
                                                "nests deeper than 64 levels"},
          {"{ \"devices\": [ { \"deviceId\": 18446744073709551621 } ] }",
           "the number 18446744073709551621 does not fit in 64 bits"}})
    {
        // The same state file is rewritten for each case, then named by a fresh scenario.
        ASSERT_TRUE (state.replaceWithText (text));
        EXPECT_EQ (Scenario::fromJson (R"({ "stateFile": "state.json" })", folder.file).error,
                   "State file " + state.getFullPathName() + ": " + problem);
    }
}

TEST (Scenario, AFileJustWithinTheSizeLimitIsRead)
{
    const TempFolder folder;
    const auto file = folder.file.getChildFile ("large.json");
    // 8 MiB less 64 characters leaves room for the rest of the text, and the ASSERT_LE below
    // confirms the file stays at or under the limit.
    const auto report = juce::String::repeatedString ("r", 8 * 1024 * 1024 - 64);
    ASSERT_TRUE (file.replaceWithText ("{ \"revision\": 9, \"libraryReport\": \"" + report + "\" }"));
    ASSERT_LE (file.getSize(), 8 * 1024 * 1024);

    const auto parsed = Scenario::fromFile (file);
    EXPECT_EQ (parsed.error, juce::String());
    EXPECT_EQ (parsed.scenario.revision, 9);
    // The report is read back at its full length, not cut.
    EXPECT_EQ (parsed.scenario.libraryReport.length(), report.length());
}
} // namespace zelvo

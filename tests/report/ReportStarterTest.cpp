/*
 * Drives startReport end to end, first on a mocked library whose calls succeed and then on a
 * simulated chain. The tests pin the order the report keeps: it asks for contact details, powers
 * the chain up, refreshes data, runs a "Creating Report" job and shows one outcome box. They also
 * check what lands on the temporary desktop or reaches a local HTTP server. A failing power-up or
 * refresh stops the run before any job, box or file.
 */
#include "report/ReportStarter.h"

#include "report/ReportEndpoint.h"

#include "LocalHttpServer.h"
#include "ReportTestSession.h"
#include "sim/core/SimulatedChain.h"
#include "tests/TemporaryHome.h"

#include <gtest/gtest.h>

namespace zelvo
{
namespace
{
using ::testing::_;
using ::testing::Return;

// Only the body is set; status and reason keep ServerReply's defaults.
ServerReply replyWith (const juce::String& body)
{
    ServerReply reply;
    reply.body = body;
    return reply;
}

// The order of findChildFiles is not fixed, so the tests search the joined text rather than one
// particular file.
juce::String allSavedReports (const TemporaryHome& home)
{
    juce::String text;

    for (const auto& file : home.reportFiles())
        text << file.loadFileAsString();

    return text;
}

class ReportStarterTest : public ::testing::Test
{
protected:
    // Declared before the session, so HOME already points at the temporary folder when the session
    // is built, and it is restored only after the session is gone.
    TemporaryHome home;
    ReportTestSession test;
};

TEST_F (ReportStarterTest, AsksThenPowersUpRefreshesRunsTheJobAndShowsTheOutcome)
{
    ContactDetails details{"Ada", "UK", "ada@example.org", "1", "hum"};
    // The first run gets the details and the second a skipped form, so one saved report holds the
    // fields and the other holds Skipped.
    test.prompts.contactAnswers = {details, std::nullopt};
    EXPECT_CALL (test.library, refreshData (_, 0)).Times (2).WillRepeatedly (Return (0));

    // true runs a save-only report; the console still starts with Sending Report.
    startReport (test.session, true);
    startReport (test.session, true);

    EXPECT_EQ (test.prompts.formsShown, 2);
    EXPECT_EQ (test.jobs.titles, juce::StringArray ("Creating Report", "Creating Report"));
    EXPECT_EQ (test.console.getLines()[0], "Sending Report");

    ASSERT_EQ (test.prompts.messages.size(), 2u);
    const auto& message = test.prompts.messages[0];
    EXPECT_EQ (message.icon, MessageIcon::information);
    EXPECT_EQ (message.title, "Zelvo Update Tool");
    EXPECT_TRUE (message.text.startsWith ("The report has been saved on your desktop:\n" +
                                          home.desktop().getFullPathName() + "/ZelvoReport-"));

    const auto saved = allSavedReports (home);
    // Saved files carry CRLF line ends, while the body sent to a server keeps the block's bare
    // newlines.
    EXPECT_TRUE (saved.contains ("Name: \t\tAda\r\nCountry: \tUK\r\nEmail: \t\tada@example.org\r\nTelephone: \t1\r\n"
                                 "Comments: \thum\r\n"));
    EXPECT_TRUE (saved.contains ("Additional User Input --------------------\r\n\r\nSkipped.\r\n"));
}

TEST_F (ReportStarterTest, StopsBeforeTheJobWhenPowerUpOrRefreshFails)
{
    const struct
    {
        const char* name;
        int countResult, refreshResult;
        const char* lastLine;
    } cases[] = {
        {"power-up", 1, 0, "Failed to power up"},
        {"refresh", 0, 1, "Failed to refresh data"},
    };

    for (const auto& c : cases)
    {
        // A nonzero count result is the power-up failure case and a nonzero refreshData result is
        // the refresh failure case; each is set as the default for one pass.
        ON_CALL (test.library, getNumDevices)
            .WillByDefault (
                [result = c.countResult] (InterfaceHandle, int* count)
                {
                    *count = 0;
                    return result;
                });
        ON_CALL (test.library, refreshData).WillByDefault (Return (c.refreshResult));
        // Cleared each pass so the last line belongs to this case alone.
        test.console.clear();

        startReport (test.session, false);

        EXPECT_EQ (test.console.getLines()[0], "Sending Report") << c.name;
        EXPECT_EQ (test.console.getLines().strings.getLast(), c.lastLine) << c.name;
    }

    // Checked after both passes: neither run reached the job, showed a box or wrote to the
    // desktop.
    EXPECT_TRUE (test.jobs.titles.isEmpty());
    EXPECT_TRUE (test.prompts.messages.empty());
    EXPECT_TRUE (home.reportFiles().isEmpty());
}

TEST_F (ReportStarterTest, SendsToTheConfiguredEndpointAndNeverWritesTheSetting)
{
    LocalHttpServer server ([] (const ReceivedRequest&) { return replyWith ("success"); });
    // The endpoint comes from settings; writes stays 0 since the report reads the setting and
    // never stores it back.
    test.settings.values[ReportEndpoint::settingsKey] = server.url ("/SendReport.php?");

    startReport (test.session, false);

    ASSERT_EQ (server.getRequests().size(), 1u);
    EXPECT_TRUE (server.getRequests()[0].body.toString().contains ("Skipped.\n"));
    ASSERT_EQ (test.prompts.messages.size(), 1u);
    EXPECT_EQ (test.prompts.messages[0].icon, MessageIcon::information);
    EXPECT_EQ (test.prompts.messages[0].text, "Your system report has been sent to the Zelvo Audio support team.\n");
    EXPECT_EQ (test.settings.writes, 0);
    // A report that was sent is not also saved to the desktop.
    EXPECT_TRUE (home.reportFiles().isEmpty());
}

TEST_F (ReportStarterTest, TheIconIsAWarningOnlyWhenTheReportWasNotKept)
{
    // Nothing listens on this port, so every sending case fails with no answer from the server.
    test.settings.values[ReportEndpoint::settingsKey] =
        "http://127.0.0.1:" + juce::String (LocalHttpServer::findClosedPort()) + "/SendReport.php?";

    const struct
    {
        const char* name;
        bool saveOnly, desktopBlocked, libraryFails;
        MessageIcon icon;
        const char* textStart;
    } cases[] = {
        {"saved", true, false, false, MessageIcon::information, "The report has been saved"},
        {"send failed", false, false, false, MessageIcon::warning,
         "Failed to send report !\n\nNo answer from the server: "},
        {"not saved", true, true, false, MessageIcon::warning, "The report could not be saved"},
        {"library report failed", false, false, true, MessageIcon::information, "Error getting report\n"},
    };

    for (const auto& c : cases)
    {
        // Each pass starts from a missing desktop, so a file left by an earlier case cannot change
        // this one.
        home.desktop().deleteRecursively();

        // A plain file sits where the Desktop folder should be, so saving the report fails.
        if (c.desktopBlocked)
            home.desktop().replaceWithText ("x");

        // The third argument makes the library's report call fail in the last case, whose box is
        // information with its own text.
        test.library.setReport ("LIBRARY REPORT\n", 15, c.libraryFails ? 1 : 0);
        test.prompts.messages.clear();

        startReport (test.session, c.saveOnly);

        ASSERT_EQ (test.prompts.messages.size(), 1u) << c.name;
        EXPECT_EQ (test.prompts.messages[0].icon, c.icon) << c.name;
        EXPECT_TRUE (test.prompts.messages[0].text.startsWith (c.textStart)) << c.name;
    }
}

TEST (ReportStarterOnASimulatedChain, SwitchesTheSpeakersOnBeforeCollectingTheReport)
{
    TemporaryHome home;
    const auto parsed = Scenario::fromJson (R"({ "ports": ["COM3"], "chainPort": "COM3", "speakersPowered": false,
        "libraryReport": "library says hi",
        "devices": [ { "deviceId": 5, "appVersion": "3.9" }, { "deviceId": 3, "appVersion": "4.9", "dspAppVersion": "5.2" } ] })");
    ASSERT_TRUE (parsed.error.isEmpty()) << parsed.error;
    SimulatedChain chain (parsed.scenario);
    SimulatedDeviceLibrary library (chain);

    // Keeps every wait so the test can read them back.
    VirtualClock clock (VirtualClock::Keep::everyWait);
    CapturedConsole console;
    ScriptedPrompts prompts;
    ThreadJobRunner jobs;
    InMemorySettings settings;
    ChainSession session (ToolSeams{library, clock, console, prompts, jobs, settings});
    session.handle = library.getHandle();
    library.setSerialPortIndex (session.handle, 0);
    // Setup calls are dropped, so the call order checked below is that of the report alone.
    chain.clearCalls();

    startReport (session, true);

    EXPECT_TRUE (chain.speakersPowered());
    // Exactly one wait, of 4000, is made during the report.
    EXPECT_EQ (clock.waits(), std::vector<int> ({4000}));

    const auto names = chain.callNames();
    EXPECT_LT (names.indexOf ("SetPower"), names.indexOf ("RefreshData"));
    EXPECT_LT (names.indexOf ("RefreshData"), names.indexOf ("GetReport"));

    const auto saved = allSavedReports (home);
    // The summary of the second device comes before the library's own report text.
    EXPECT_TRUE (
        saved.contains ("Device 1\r\n\t Issues: 0\r\n\t Software versions: PIC: 4.9 DSP: 5.2 \r\n\r\nlibrary says hi"));
    ASSERT_EQ (prompts.messages.size(), 1u);
    EXPECT_EQ (prompts.messages[0].icon, MessageIcon::information);
}
} // namespace
} // namespace zelvo

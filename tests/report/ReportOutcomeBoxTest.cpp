// The box that closes a report, as the window shows it: the real alert box of the tool's
// prompts, opened by the report the report button starts.
#include "core/Clock.h"
#include "core/Console.h"
#include "core/SettingsStore.h"
#include "report/ReportEndpoint.h"
#include "report/ReportStarter.h"
#include "sim/core/SimulatedChain.h"
#include "ui/AlertBoxLook.h"
#include "ui/WindowPrompts.h"

#include "LocalHttpServer.h"
#include "tests/IgnoreXErrors.h"
#include "tests/TemporaryHome.h"

#include <gtest/gtest.h>

namespace zelvo
{
namespace
{
/** The window's prompts, but the form is skipped as Escape would. */
class SkippingWindowPrompts final : public Prompts
{
public:
    // The three window prompts go to a real WindowPrompts, so the outcome box is a real alert
    // window that the reader below can find.
    bool confirm (MessageIcon icon, const juce::String& title, const juce::String& text) override
    {
        return window.confirm (icon, title, text);
    }

    void showMessage (MessageIcon icon, const juce::String& title, const juce::String& text) override
    {
        window.showMessage (icon, title, text);
    }

    std::optional<juce::String> chooseFile (const juce::String& title, const juce::File& folder,
                                            const juce::String& patterns) override
    {
        return window.chooseFile (title, folder, patterns);
    }

    // The form answers as a skipped one without opening a window, so the only modal component
    // during the report is the outcome box.
    std::optional<ContactDetails> askContactDetails() override { return std::nullopt; }

private:
    WindowPrompts window;
};

/** What the box showed, read from inside its modal loop; then closes it with its button. */
class BoxReader final : private juce::Timer
{
public:
    // Polls every 20 ms from the message loop; the box's modal loop keeps dispatching, so the
    // callback fires while the box is open.
    BoxReader() { startTimer (20); }

    juce::String title, text;
    juce::MessageBoxIconType icon = juce::MessageBoxIconType::NoIcon;
    juce::Rectangle<int> bounds;
    juce::Array<juce::Rectangle<int>> buttons;
    juce::Image picture;

private:
    void timerCallback() override
    {
        auto* box = dynamic_cast<juce::AlertWindow*> (juce::Component::getCurrentlyModalComponent());

        // Nothing is modal yet, or the modal component is not an alert window: wait for the next
        // tick.
        if (box == nullptr)
            return;

        // Stopped first so a box is read once, and the fields below are filled before the box
        // closes.
        stopTimer();
        title = box->getName();
        // The box's accessible description is its title, ". " and its text.
        text = box->getDescription().fromFirstOccurrenceOf (title + ". ", false, false);
        icon = box->getAlertType();
        bounds = box->getLocalBounds();

        for (auto* child : box->getChildren())
            if (dynamic_cast<juce::Button*> (child) != nullptr)
                buttons.add (child->getBounds());

        // Taken while the box is still shown, for the optional screenshot at the end.
        picture = box->createComponentSnapshot (box->getLocalBounds());
        // Ends the modal state, which lets the report call return and the test go on to its
        // checks.
        box->exitModalState (1);
    }
};

TEST (ReportOutcomeBox, AnErrorPageHoldingSuccessIsSavedAndTheBoxSaysWhyAndWhere)
{
    ignoreXErrorsAsTheToolDoes();
    // HOME points at a test folder before the report runs, so the saved file lands on a desktop
    // the test owns and reportFiles finds it.
    const TemporaryHome home;
    // Status 500 with a body that holds the word success; the checks below expect the report to
    // count as not sent and to be saved.
    LocalHttpServer server (
        [] (const ReceivedRequest&)
        {
            ServerReply reply;
            reply.status = 500;
            reply.reason = "Internal Server Error";
            reply.body = "<html><body><h1>Internal Server Error</h1><!-- success --></body></html>";
            return reply;
        });

    const auto parsed = Scenario::fromJson (R"({ "ports": ["COM3"], "chainPort": "COM3", "speakersPowered": true,
        "libraryReport": "library says hi", "devices": [ { "deviceId": 5, "appVersion": "3.9" } ] })");
    ASSERT_TRUE (parsed.error.isEmpty()) << parsed.error;
    SimulatedChain chain (parsed.scenario);
    SimulatedDeviceLibrary library (chain);
    VirtualClock clock;
    CapturedConsole console;
    SkippingWindowPrompts prompts;
    ThreadJobRunner jobs;
    InMemorySettings settings;
    // Points the report at the local server through the endpoint setting.
    settings.values[ReportEndpoint::settingsKey] = server.url ("/SendReport.php?");
    ChainSession session (ToolSeams{library, clock, console, prompts, jobs, settings});
    session.handle = library.getHandle();
    library.setSerialPortIndex (session.handle, 0);

    // The tool's boxes take its look as the default one.
    AlertBoxLook look;
    // Set before the report so the box is built with the tool's look, and reset to null before
    // look is destroyed at the end of scope, so the default never refers to a dead object.
    juce::LookAndFeel::setDefaultLookAndFeel (&look);
    // Made before startReport so its timer already runs when the box goes modal.
    BoxReader box;
    const auto result = startReport (session, false);
    juce::LookAndFeel::setDefaultLookAndFeel (nullptr);

    ASSERT_EQ (server.getRequests().size(), 1u);
    ASSERT_EQ (home.reportFiles().size(), 1);
    const auto path = home.reportFiles()[0].getFullPathName();
    EXPECT_TRUE (home.reportFiles()[0].loadFileAsString().endsWith ("library says hi"));
    EXPECT_FALSE (result.sent);
    EXPECT_TRUE (result.saved);

    EXPECT_EQ (box.title, "Zelvo Update Tool");
    EXPECT_EQ (box.icon, juce::MessageBoxIconType::WarningIcon);
    // The text carries the server's status and reason and the saved file's full path.
    EXPECT_EQ (box.text, "Failed to send report !\n\nThe server answered 500 Internal Server Error\n\n"
                         "It has been saved on your desktop:\n" +
                             path);

    ASSERT_EQ (box.buttons.size(), 1);
    EXPECT_TRUE (box.bounds.contains (box.buttons[0])) << box.buttons[0].toString() << " in " << box.bounds.toString();

    // A picture of the box is written only when ZELVO_SCREENSHOT_DIR names a folder.
    if (const auto folder = juce::SystemStats::getEnvironmentVariable ("ZELVO_SCREENSHOT_DIR", {}); folder.isNotEmpty())
    {
        juce::FileOutputStream out (juce::File (folder).getChildFile ("report-not-sent.png"));
        // The stream would write after any existing content, so moving to the start and truncating
        // replaces an earlier screenshot.
        out.setPosition (0);
        out.truncate();
        juce::PNGImageFormat().writeImageToStream (box.picture, out);
    }
}
} // namespace
} // namespace zelvo

// Every text the engine builds for the user goes through the session's text lookup, one template
// per text with its values filled in after the lookup; the console stays English. A lookup that
// marks what it is given ("[!" ... "!]") shows a text that skipped it, and one glued from two
// looked-up fragments.
#include "SimulatedSession.h"
#include "core/StopRequest.h"
#include "device/FirmwareCatalogue.h"
#include "report/ReportMessage.h"
#include "transfer/HexUploadJob.h"
#include "ui/OutcomeNote.h"
#include "update/EmbeddedImage.h"
#include "update/ManualUpdate.h"
#include "update/UpdateRunner.h"

#include <gtest/gtest.h>

namespace zelvo
{
namespace
{
const TextLookup marking = [] (const juce::String& englishTemplate) { return "[!" + englishTemplate + "!]"; };

juce::String marked (const juce::String& english)
{
    return "[!" + english + "!]";
}

juce::String withoutMarks (const juce::String& text)
{
    return text.replace ("[!", "").replace ("!]", "");
}

/** True when the text is one looked-up template: the mark it opens with closes only at its end.
    A place filled with another looked-up text (a whole sentence) nests inside it. */
bool isOneTemplate (const juce::String& text)
{
    if (!text.startsWith ("[!") || !text.endsWith ("!]"))
        return false;

    int depth = 0;

    for (int i = 0; i + 1 < text.length(); ++i)
    {
        const auto pair = text.substring (i, i + 2);

        if (pair == "[!")
            ++depth;
        else if (pair == "!]" && --depth == 0 && i + 2 != text.length())
            return false;

        if (pair == "[!" || pair == "!]")
            ++i;
    }

    return depth == 0;
}

/** A text made of looked-up texts: every part of it is one template (a template may hold line
    breaks, and places filled with other looked-up texts nest inside it), two templates are
    joined only by line breaks (the single-space line after each device aside), and without the
    marks it is the English text. */
void expectEveryLineLookedUp (const juce::String& shown, const juce::String& english, const juce::String& where)
{
    EXPECT_EQ (withoutMarks (shown), english) << where;

    int depth = 0;
    bool afterTemplate = false;
    juce::String gap;

    const auto checkGap = [&]
    {
        EXPECT_TRUE (gap.trim().isEmpty()) << where << ": \"" << gap << "\" did not go through the lookup in\n"
                                           << shown;
        EXPECT_TRUE (!afterTemplate || gap.containsChar ('\n')) << where << ": two looked-up texts glued together in\n"
                                                                << shown;
    };

    for (int i = 0; i < shown.length(); ++i)
    {
        const auto pair = shown.substring (i, i + 2);

        if (pair == "[!")
        {
            if (depth++ == 0)
                checkGap();

            gap.clear();
            ++i;
        }
        else if (pair == "!]" && depth > 0)
        {
            afterTemplate = --depth == 0 || afterTemplate;
            ++i;
        }
        else if (depth == 0)
        {
            gap += shown.substring (i, i + 1);
        }
    }

    EXPECT_EQ (depth, 0) << where;
    EXPECT_TRUE (gap.trim().isEmpty()) << where << ": \"" << gap << "\" did not go through the lookup";
}

/** One line of each kind with every place set; the kinds that name the controller or a port
    differently have a second sample. */
std::vector<UpdateLine> sampleLines()
{
    std::vector<UpdateLine> lines;

    for (int kind = 0; kind <= (int) LineKind::deviceEnd; ++kind)
    {
        for (const bool second : {false, true})
        {
            auto line = UpdateLine::of (static_cast<LineKind> (kind));
            line.position = second ? 0 : 2;
            line.device = "Zelvo Sola";
            line.part = "PIC app";
            line.name = second ? juce::String() : juce::String ("COM3");
            line.version = {4, 9};
            line.before = {4, 8};
            line.after = {5, 0};
            line.code = 3;
            line.componentLine = factsOf (FirmwareComponent::PicApp).planFailureLine;
            lines.push_back (line);
        }
    }

    return lines;
}
} // namespace

TEST (TextLookupTest, EveryLineKindIsOneTemplateOfTheLookup)
{
    for (const auto& line : sampleLines())
    {
        const auto english = lineText (line, asEnglish);
        SCOPED_TRACE (english);
        EXPECT_TRUE (english.isNotEmpty()) << "kind " << (int) line.kind << " has no text";

        // The single space after each device is a spacer, the same in every language.
        if (line.kind == LineKind::deviceEnd)
            EXPECT_EQ (lineText (line, marking), " ");
        else
            EXPECT_EQ (lineText (line, marking), marked (english));
    }
}

TEST (TextLookupTest, EveryComponentFailureLineIsLookedUp)
{
    for (const auto& facts : firmwareCatalogue())
    {
        for (const auto* englishLine : {facts.manualFailureLine, facts.planFailureLine})
        {
            if (juce::String (englishLine).isEmpty())
                continue;

            const auto line = UpdateLine::componentFailed (englishLine);
            EXPECT_EQ (lineText (line, asEnglish), englishLine);
            EXPECT_EQ (lineText (line, marking), marked (englishLine));
        }
    }
}

// Every failure kind, by hand and automatic, with and without the library's words, the devices
// not reached and a port: each line of the explanation is one template, and the next step one
// sentence.
TEST (TextLookupTest, EveryFailureExplanationIsLookedUpLineByLine)
{
    for (int kind = 0; kind <= (int) FailureKind::interrupted; ++kind)
    {
        for (const bool manual : {false, true})
        {
            for (const int numDevices : {0, 3})
            {
                for (const bool full : {false, true})
                {
                    FailureDetails details;
                    details.kind = static_cast<FailureKind> (kind);
                    details.cause = full ? "the library's words" : "";
                    details.port = full ? "COM3" : "";
                    details.notReached = full ? juce::StringArray ("Zelvo Sola 2") : juce::StringArray();

                    if (full && details.kind == FailureKind::imageRefused)
                        details.refusal = {"Invalid hex record at line {line}: bad checksum", 12};

                    const auto where = "kind " + juce::String (kind) + (manual ? ", by hand" : ", automatic") + ", " +
                                       juce::String (numDevices) + " devices" + (full ? ", full" : "");
                    expectEveryLineLookedUp (failureExplanation (details, manual, numDevices, marking),
                                             failureExplanation (details, manual, numDevices), where);

                    const auto step = nextStepFor (details.kind, manual, numDevices, marking);
                    EXPECT_EQ (step, marked (nextStepFor (details.kind, manual, numDevices))) << where;
                }
            }
        }
    }
}

TEST (TextLookupTest, TheManualUpdatesTextsAreLookedUp)
{
    // Every warning there is: no such processor and no version; an older version.
    auto warnings = uploadWarnings (DeviceType::Loudspeaker, FirmwareComponent::LmxApp, {}, {}, marking);
    warnings.addArray (
        uploadWarnings (DeviceType::Loudspeaker, FirmwareComponent::PicApp, FirmwareVersion{4, 8}, {4, 7}, marking));
    auto english = uploadWarnings (DeviceType::Loudspeaker, FirmwareComponent::LmxApp, {}, {});
    english.addArray (
        uploadWarnings (DeviceType::Loudspeaker, FirmwareComponent::PicApp, FirmwareVersion{4, 8}, {4, 7}));
    ASSERT_EQ (warnings.size(), 3);
    expectEveryLineLookedUp (warnings.joinIntoString ("\n"), english.joinIntoString ("\n"), "warnings");

    // The device as the chooser and the question name it, for every model and with or without
    // its serial number; the bare model names stay as they are.
    for (const auto kind :
         {DeviceModel::Kind::notAnswered, DeviceModel::Kind::controller, DeviceModel::Kind::loudspeaker,
          DeviceModel::Kind::loudspeakerWithModule, DeviceModel::Kind::unknown})
    {
        for (const auto serial : {std::optional<int>(), std::optional<int> (2001)})
        {
            const ChainDevice device{1, {kind, 7}, serial, std::nullopt};
            expectEveryLineLookedUp (device.describe (marking), device.describe(), device.describe());
        }
    }
}

TEST (TextLookupTest, TheInterruptedLineIsLookedUp)
{
    for (const auto* finished : {"", "Zelvo Sola (1) DSP Application"})
        EXPECT_EQ (StopRequest::interruptedLineFor (finished, marking),
                   marked (StopRequest::interruptedLineFor (finished, asEnglish)));
}

TEST (TextLookupTest, TheReportsOutcomeIsLookedUp)
{
    using Kind = NotSentReason::Kind;

    for (int kind = (int) Kind::addressNotPermitted; kind <= (int) Kind::tooManyRedirects; ++kind)
    {
        const NotSentReason reason{static_cast<Kind> (kind), 503, "the server's words"};
        EXPECT_EQ (notSentText (reason, marking), marked (notSentText (reason, asEnglish)));
    }

    const NotSentReason refused{Kind::serverStatus, 500, {}};
    const std::vector<ReportOutcome> outcomes = {
        {true, false, false, false, {}, {}},           // the library's report failed
        {false, false, true, false, {}, {}},           // sent
        {false, true, false, false, {}, "/d/r"},       // saved only
        {false, true, false, true, {}, "/d/r"},        // not saved
        {false, false, false, false, refused, "/d/r"}, // not sent, saved
        {false, false, false, true, refused, "/d/r"},  // not sent, not saved
    };

    for (const auto& outcome : outcomes)
    {
        const auto english = reportMessage (outcome, asEnglish);
        const auto shown = reportMessage (outcome, marking);
        SCOPED_TRACE (english);
        EXPECT_TRUE (isOneTemplate (shown.trimEnd())) << shown;
        EXPECT_EQ (withoutMarks (shown), english);
    }
}

TEST (TextLookupTest, TheOutcomeNotesAreLookedUp)
{
    UpdateResult failed;
    failed.failureLines.push_back (UpdateLine::of (LineKind::refreshFailed));
    UpdateResult withCause = failed;
    withCause.failure.cause = "the library's words";
    const UpdateResult nothingSaid;
    const auto at = juce::Time (2026, 11, 14, 18, 5);

    juce::StringArray shown, english;

    for (const auto outcome : {UpdateOutcome::finished, UpdateOutcome::failed, UpdateOutcome::quietEnd})
    {
        for (const auto* result : std::initializer_list<const UpdateResult*>{&failed, &withCause, &nothingSaid})
        {
            shown.add (updateOutcomeNote (outcome, *result, at, marking));
            english.add (updateOutcomeNote (outcome, *result, at, asEnglish));
        }
    }

    const auto reportThat = [] (bool jobRan, bool sent, bool saved, const char* whyNotSent)
    {
        ReportResult report;
        report.jobRan = jobRan;
        report.sent = sent;
        report.saved = saved;
        report.whyNotSent = whyNotSent;
        return report;
    };

    for (const auto& report : {reportThat (false, false, false, ""), reportThat (true, true, false, ""),
                               reportThat (true, false, true, "why"), reportThat (true, false, true, ""),
                               reportThat (true, false, false, "why")})
    {
        shown.add (reportOutcomeNote (report, at, marking));
        english.add (reportOutcomeNote (report, at, asEnglish));
    }

    for (const bool report : {false, true})
    {
        shown.add (closingWhenDoneNote (report, marking));
        english.add (closingWhenDoneNote (report, asEnglish));
    }

    expectEveryLineLookedUp (shown.joinIntoString ("\n"), english.joinIntoString ("\n"), "outcome notes");
}

namespace
{
// Controller up to date; speaker 1 behind on its PIC application and DSP bootloader, speaker 2
// behind on its DSP application; the speakers are off.
const juce::String behindChain = scenarioWith (R"([
    { "deviceId": 5, "platformVersion": "1.0", "appVersion": "3.9" },
    { "deviceId": 3, "appVersion": "4.8", "picBootloaderVersion": "1.1", "dspAppVersion": "5.2", "dspBootloaderVersion": "1.1" },
    { "deviceId": 3, "appVersion": "4.9", "picBootloaderVersion": "1.1", "dspAppVersion": "5.1", "dspBootloaderVersion": "1.2" } ])");

/** A session whose shown texts are marked, with its pauses shown (their titles noted). */
struct MarkedSession : SimulatedSession
{
    explicit MarkedSession (const juce::String& scenario)
        : SimulatedSession (scenario)
    {
        session.textLookup = marking;
        session.showPause = [this] (int milliseconds, const juce::String& waitingFor)
        {
            pauses.add (waitingFor);
            clock.waitMs (milliseconds);
        };
    }

    void expectConsoleInEnglish() const
    {
        for (const auto& line : console.getLines())
            EXPECT_FALSE (line.contains ("[!") || line.contains ("!]")) << "a console line was looked up: " << line;
    }

    void expectTitlesLookedUp() const
    {
        for (const auto& title : jobs.titles)
            EXPECT_TRUE (isOneTemplate (title)) << "job title \"" << title << "\"";

        for (const auto& title : pauses)
            EXPECT_TRUE (isOneTemplate (title)) << "pause title \"" << title << "\"";

        for (const auto& message : prompts.messages)
            EXPECT_TRUE (isOneTemplate (message.title)) << "box title \"" << message.title << "\"";

        for (const auto& question : prompts.confirmations)
            EXPECT_TRUE (isOneTemplate (question.title)) << "question title \"" << question.title << "\"";
    }

    juce::StringArray pauses;
};
} // namespace

// One automatic update that updates speaker 1's PIC application and fails on its DSP bootloader:
// the console says it all in English, the box says the same through the lookup, line by line.
TEST (TextLookupTest, AnUpdateRunPrintsEnglishAndShowsItsBoxThroughTheLookup)
{
    MarkedSession marked (behindChain);
    marked.chain.addFault ({"UploadLDRPart", 1, 1, "Injected fault"});
    UpdateResult result;
    ASSERT_EQ (runUpdate (marked.session, false, 0, result), UpdateOutcome::failed);

    SimulatedSession english (behindChain);
    english.chain.addFault ({"UploadLDRPart", 1, 1, "Injected fault"});
    ASSERT_EQ (runUpdate (english.session, false, 0), UpdateOutcome::failed);

    // The console and what the command line reads stay English, the same as without the lookup.
    marked.expectConsoleInEnglish();
    EXPECT_EQ (marked.console.getLines(), english.console.getLines());
    EXPECT_TRUE (result.failureText().contains ("Zelvo Sola1 DSP Bootloader update failed during upload"));

    // The confirmation, the box and every window title went through it.
    ASSERT_EQ (marked.prompts.confirmations.size(), 1u);
    expectEveryLineLookedUp (marked.prompts.confirmations[0].text, english.prompts.confirmations[0].text,
                             "confirmation");
    ASSERT_EQ (marked.prompts.messages.size(), 1u);
    const auto box = marked.prompts.messages[0].text;
    expectEveryLineLookedUp (box, english.prompts.messages[0].text, "closing box");
    EXPECT_TRUE (box.contains ("[!Zelvo Sola 1 updated from v4.8 to v4.9!]")) << box;
    EXPECT_TRUE (box.contains ("[!Cause: Injected fault!]")) << box;
    EXPECT_TRUE (box.contains ("[!Not reached: Zelvo Sola 2!]")) << box;
    marked.expectTitlesLookedUp();
    EXPECT_FALSE (marked.jobs.titles.isEmpty());
    EXPECT_FALSE (marked.pauses.isEmpty());

    // The same run's texts without marks are the English ones.
    EXPECT_EQ (marked.jobs.titles.joinIntoString ("|").replace ("[!", "").replace ("!]", ""),
               english.jobs.titles.joinIntoString ("|"));
}

// The manual update's question, file dialog and closing box go through the lookup too.
TEST (TextLookupTest, AManualUpdateAsksAndClosesThroughTheLookup)
{
    const auto folder = juce::File::createTempFile ("zelvo-lookup");
    ASSERT_TRUE (folder.createDirectory());
    const auto file = folder.getChildFile ("sola_4_9.pic");
    ASSERT_TRUE (file.replaceWithData (picAppImage().data, picAppImage().size));

    const auto chain = scenarioWith (R"([
        { "deviceId": 5, "platformVersion": "0.2", "appVersion": "2.6", "serialNumber": 1001 },
        { "deviceId": 3, "appVersion": "4.8", "dspAppVersion": "5.1", "dspBootloaderVersion": "1.1",
          "serialNumber": 2001 } ])",
                                     "[]", true);
    MarkedSession marked (chain);
    marked.prompts.chosenDevice = 1;
    marked.prompts.chosenFile = file.getFullPathName();
    UpdateResult result;
    EXPECT_EQ (runSingleDeviceUpdate (marked.session, result), UpdateOutcome::finished);

    SimulatedSession english (chain);
    english.prompts.chosenDevice = 1;
    english.prompts.chosenFile = file.getFullPathName();
    UpdateResult englishResult;
    EXPECT_EQ (runSingleDeviceUpdate (english.session, englishResult), UpdateOutcome::finished);
    folder.deleteRecursively();

    marked.expectConsoleInEnglish();
    EXPECT_EQ (marked.console.getLines(), english.console.getLines());
    marked.expectTitlesLookedUp();

    // "title: text [device | device]" and "title|folder|patterns" as the scripted prompts keep them.
    const auto question = marked.prompts.deviceQuestions[0];
    EXPECT_TRUE (question.startsWith ("[!Zelvo Update Tool!]: [!Which device do you want to update?!] [[!Device 0: "))
        << question;
    EXPECT_TRUE (isOneTemplate (marked.prompts.fileDialogs[0].upToFirstOccurrenceOf ("|", false, false)))
        << marked.prompts.fileDialogs[0];

    const auto confirmation = marked.prompts.uploadConfirmations[0].fromFirstOccurrenceOf (": ", false, false);
    expectEveryLineLookedUp (confirmation,
                             english.prompts.uploadConfirmations[0].fromFirstOccurrenceOf (": ", false, false),
                             "upload question");
    expectEveryLineLookedUp (marked.prompts.messages.back().text, english.prompts.messages.back().text, "closing box");
}

// A file the HEX reader refuses: the reader's reason is one template of the lookup too.
TEST (TextLookupTest, ARefusedFileIsExplainedThroughTheLookup)
{
    const auto folder = juce::File::createTempFile ("zelvo-lookup");
    ASSERT_TRUE (folder.createDirectory());
    const auto file = folder.getChildFile ("sola_4_9.pic");
    ASSERT_TRUE (file.replaceWithText ("not a hex file"));

    const auto chain = scenarioWith (R"([
        { "deviceId": 5, "platformVersion": "0.2", "appVersion": "2.6" },
        { "deviceId": 3, "appVersion": "4.8", "dspAppVersion": "5.1", "dspBootloaderVersion": "1.1" } ])",
                                     "[]", true);
    MarkedSession marked (chain);
    marked.prompts.chosenFile = file.getFullPathName();
    EXPECT_EQ (runUpdate (marked.session, true, 1), UpdateOutcome::failed);

    SimulatedSession english (chain);
    english.prompts.chosenFile = file.getFullPathName();
    EXPECT_EQ (runUpdate (english.session, true, 1), UpdateOutcome::failed);
    folder.deleteRecursively();

    marked.expectConsoleInEnglish();
    EXPECT_EQ (marked.console.getLines(), english.console.getLines());
    const auto box = marked.prompts.messages.back().text;
    expectEveryLineLookedUp (box, english.prompts.messages.back().text, "closing box");
    EXPECT_TRUE (box.contains ("[!Cause: the file was refused before anything was sent: [!No end of file record in "
                               "hex file!]!]"))
        << box;
}

// The PIC upload's window says what it waits for, in the session's language.
TEST (TextLookupTest, TheUploadWindowsStatusLinesAreLookedUp)
{
    MarkedSession marked (scenarioWith (R"([
        { "deviceId": 5, "platformVersion": "1.0", "appVersion": "3.9" },
        { "deviceId": 3, "appVersion": "4.8", "dspAppVersion": "5.2", "dspBootloaderVersion": "1.2" } ])",
                                        "[]", true));

    struct StatusLines final : JobProgress
    {
        void setProgress (double) override {}
        void setStatus (const juce::String& status) override { lines.add (status); }
        juce::StringArray lines;
    } progress;

    const juce::MemoryBlock image (picAppImage().data, picAppImage().size);
    HexUploadJob job (marked.session, 1, image, FirmwareComponent::PicApp);
    job.run (progress);

    ASSERT_TRUE (job.outcome().succeeded());
    EXPECT_EQ (progress.lines,
               juce::StringArray ("[!Waiting for the PIC bootloader to start!]", "[!Sending the image!]"));
    marked.expectConsoleInEnglish();
}
} // namespace zelvo

/*
 * Checks the terminal prompts and the terminal job runner by handing them temporary C streams in
 * place of the console and the keyboard, then reading back what they printed. CapturedStream
 * collects output, AnswerStream supplies typed answers from its start, and ProgressJob reports a
 * fixed run of progress steps. In these tests the first two fields of the prompts' options act as
 * --yes and as whether standard input is a terminal, and the third names the file chooseFile
 * returns.
 */
#include "cli/TerminalJobRunner.h"
#include "cli/TerminalPrompts.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace zelvo
{
namespace
{
/** A temporary stream whose text a test can read back. */
struct CapturedStream
{
    CapturedStream()
        : file (std::tmpfile())
    {
    }
    ~CapturedStream() { std::fclose (file); }

    juce::String text() const
    {
        // Flushing first makes ftell count every byte written so far; after the read the position
        // is back at the end, so text() can be called again and later writes still append.
        std::fflush (file);
        const auto size = std::ftell (file);
        std::rewind (file);
        juce::MemoryBlock bytes ((size_t) size);
        const auto read = std::fread (bytes.getData(), 1, (size_t) size, file);
        return juce::String::fromUTF8 (static_cast<const char*> (bytes.getData()), (int) read);
    }

    std::FILE* file;
};

/** A stream to read answers from. */
struct AnswerStream
{
    explicit AnswerStream (const char* text)
        : file (std::tmpfile())
    {
        std::fputs (text, file);
        // Rewound so the prompts read the answer from its first character.
        std::rewind (file);
    }

    ~AnswerStream() { std::fclose (file); }

    std::FILE* file;
};

struct ProgressJob final : Job
{
    void run (JobProgress& progress) override
    {
        // Five calls, 0 to 1.0 in quarters, so the bar passes through 50% and ends at 100%.
        for (int step = 0; step <= 4; ++step)
            progress.setProgress (step * 0.25);
    }

    JobKind kind() const override { return JobKind::ldrUpload; }
};
} // namespace

TEST (TerminalPrompts, AsksOnATerminalAndTakesOnlyYesForAnAnswer)
{
    const struct
    {
        const char* typed;
        bool accepted;
    } cases[] = {{"y\n", true}, {"YES\n", true}, {" yes \n", true}, {"n\n", false},
                 {"\n", false}, {"", false},     {"yess\n", false}};

    for (const auto& c : cases)
    {
        CapturedStream output;
        AnswerStream input (c.typed);
        TerminalPrompts prompts ({false, true, {}, {}}, output.file, input.file);

        EXPECT_EQ (prompts.confirm (MessageIcon::warning, "Zelvo Update Tool", "Starting update.\n\n\t\t\tPlease wait"),
                   c.accepted)
            << c.typed;
        EXPECT_EQ (prompts.declined, !c.accepted);
        // The tabs in the message are dropped before it is printed, and the question follows it.
        EXPECT_TRUE (output.text().startsWith ("Starting update.\n\nPlease wait\nContinue? [y/N] ")) << output.text();
    }
}

TEST (TerminalPrompts, WithoutATerminalTheAnswerIsNoUnlessYesWasGiven)
{
    CapturedStream output;
    AnswerStream input ("y\n");

    TerminalPrompts noTerminal ({false, false, {}, {}}, output.file, input.file);
    EXPECT_FALSE (noTerminal.confirm (MessageIcon::warning, "t", "question"));
    EXPECT_TRUE (noTerminal.declined);

    TerminalPrompts assumed ({true, false, {}, {}}, output.file, input.file);
    EXPECT_TRUE (assumed.confirm (MessageIcon::warning, "t", "question"));
    EXPECT_FALSE (assumed.declined);

    EXPECT_TRUE (output.text().contains ("no (standard input is not a terminal; use --yes)"));
    EXPECT_TRUE (output.text().contains ("yes (--yes)"));
}

TEST (TerminalPrompts, MessageBoxesArePrintedAndTheRunGoesOn)
{
    CapturedStream output;
    AnswerStream input ("");
    TerminalPrompts prompts ({false, false, "fw_4_9.pic", {}}, output.file, input.file);

    prompts.showMessage (MessageIcon::warning, "Zelvo Update Tool", "Your Zelvo Deck needs to reboot.\n");

    EXPECT_EQ (output.text(), "Your Zelvo Deck needs to reboot.\n\n");
    EXPECT_EQ (prompts.lastMessage, "Your Zelvo Deck needs to reboot.\n");
    EXPECT_EQ (prompts.lastMessageIcon, MessageIcon::warning);
    EXPECT_EQ (prompts.chooseFile ("Select firmware file", {}, "*.pic"),
               juce::File::getCurrentWorkingDirectory().getChildFile ("fw_4_9.pic").getFullPathName());
    EXPECT_FALSE (prompts.askContactDetails().has_value());
}

TEST (TerminalJobRunner, DrawsABarOnATerminalAndPlainLinesElsewhere)
{
    ProgressJob job;

    CapturedStream terminal;
    TerminalJobRunner bar (terminal.file, true);
    bar.runJob ("Step (2/3) \nZelvo Sola (1) updating DSP Application to v5.2", job);
    const auto drawn = terminal.text();
    // The line break in the title is dropped, each redraw begins with a carriage return, and the
    // bar is 30 cells wide, so 50% fills 15 of them.
    EXPECT_TRUE (drawn.contains ("\rStep (2/3) Zelvo Sola (1) updating DSP Application to v5.2 [-------"));
    EXPECT_TRUE (drawn.contains ("[###############---------------]  50%")) << drawn;
    EXPECT_TRUE (drawn.endsWith ("[##############################] 100%\n"));

    CapturedStream pipe;
    TerminalJobRunner plain (pipe.file, false);
    plain.runJob ("Waiting for Zelvo Deck reboot", job);
    // Off a terminal each job gives only a started line and a done line.
    EXPECT_EQ (pipe.text(), "[Waiting for Zelvo Deck reboot] started\n[Waiting for Zelvo Deck reboot] done\n");
}
} // namespace zelvo

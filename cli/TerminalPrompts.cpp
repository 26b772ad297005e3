/*
 * Answers the window's prompts on a terminal from the given answers: confirm accepts under --yes,
 * declines without a terminal, or else reads a reply. The other prompts print, remember or return
 * what was given, without asking.
 */
#include "cli/TerminalPrompts.h"

namespace zelvo
{
TerminalPrompts::TerminalPrompts (Answers answersToGive, std::FILE* outputStream, std::FILE* inputStream)
    : answers (std::move (answersToGive))
    , output (outputStream)
    , input (inputStream)
{
}

bool TerminalPrompts::confirm (MessageIcon, const juce::String&, const juce::String& text)
{
    // The window's text is laid out with tabs for a box; on a terminal plain lines read better.
    std::fprintf (output, "%s\n", text.replace ("\t", "").toRawUTF8());

    if (answers.assumeYes)
    {
        std::fputs ("Continue? [y/N] yes (--yes)\n", output);
        return true;
    }

    // Without a terminal there is no one to ask, so the answer is no and it is recorded as
    // declined.
    if (!answers.inputIsTerminal)
    {
        std::fputs ("Continue? [y/N] no (standard input is not a terminal; use --yes)\n", output);
        declined = true;
        return false;
    }

    std::fputs ("Continue? [y/N] ", output);
    std::fflush (output);

    char reply[64] = {};
    // End of input gives an empty reply, which counts as no; only y or yes, in any letter case,
    // accepts.
    const auto answer =
        std::fgets (reply, sizeof (reply), input) != nullptr ? juce::String (reply).trim() : juce::String();
    const bool accepted = answer.equalsIgnoreCase ("y") || answer.equalsIgnoreCase ("yes");
    declined = !accepted;
    return accepted;
}

void TerminalPrompts::showMessage (MessageIcon icon, const juce::String&, const juce::String& text)
{
    lastMessage = text;
    lastMessageIcon = icon;
    std::fprintf (output, "%s\n", text.toRawUTF8());
    std::fflush (output);
}

std::optional<juce::String> TerminalPrompts::chooseFile (const juce::String&, const juce::File&, const juce::String&)
{
    if (answers.file.isEmpty())
        return std::nullopt;

    // A relative file is taken from the working directory; an absolute one stands as given.
    return juce::File::getCurrentWorkingDirectory().getChildFile (answers.file).getFullPathName();
}

bool TerminalPrompts::confirmUpload (const juce::String&, const juce::String& text, bool)
{
    // The lines that name the target and the file; the question and its buttons are the window's.
    const auto target = text.fromFirstOccurrenceOf ("\n\n", false, false).upToLastOccurrenceOf ("\n\n", false, false);
    std::fprintf (output, "%s\n", target.toRawUTF8());
    std::fflush (output);
    return true;
}

std::optional<ContactDetails> TerminalPrompts::askContactDetails()
{
    return answers.contactDetails;
}
} // namespace zelvo

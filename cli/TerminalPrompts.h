#pragma once

#include "core/Prompts.h"

#include <cstdio>

namespace zelvo
{
/** The sequences' questions and boxes on a terminal. A message box is printed and the run goes
    on; a question is asked on the terminal, answered "yes" by --yes and "no" when standard input
    is not a terminal. The file and the contact details come from the command line. */
class TerminalPrompts final : public Prompts
{
public:
    struct Answers
    {
        bool assumeYes = false;
        bool inputIsTerminal = false;
        juce::String file;
        std::optional<ContactDetails> contactDetails;
    };

    TerminalPrompts (Answers answersToGive, std::FILE* outputStream, std::FILE* inputStream);

    bool confirm (MessageIcon icon, const juce::String& title, const juce::String& text) override;
    void showMessage (MessageIcon icon, const juce::String& title, const juce::String& text) override;
    std::optional<juce::String> chooseFile (const juce::String& title, const juce::File& startFolder,
                                            const juce::String& filePatterns) override;
    std::optional<ContactDetails> askContactDetails() override;

    /** Prints what the upload will do and goes on: the command line names the file and the
        device itself. */
    bool confirmUpload (const juce::String& title, const juce::String& text, bool warned) override;

    /** The text of the last message box, as the window would have shown it. */
    juce::String lastMessage;
    MessageIcon lastMessageIcon = MessageIcon::information;

    /** Whether a confirmation question was answered "no". */
    bool declined = false;

private:
    Answers answers;
    std::FILE* output;
    std::FILE* input;
};
} // namespace zelvo

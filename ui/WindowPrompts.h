#pragma once

#include "core/Prompts.h"

namespace zelvo
{
/** The prompts of the running tool: the framework's modal alert boxes, the native file-open
    dialog and the report form. Message thread only. */
class WindowPrompts final : public Prompts
{
public:
    bool confirm (MessageIcon icon, const juce::String& title, const juce::String& text) override;
    void showMessage (MessageIcon icon, const juce::String& title, const juce::String& text) override;
    std::optional<juce::String> chooseFile (const juce::String& title, const juce::File& startFolder,
                                            const juce::String& filePatterns) override;
    std::optional<ContactDetails> askContactDetails() override;

    /** Where the file dialog opens: the folder asked for, or the user's documents when it does
        not exist (a missing folder would otherwise land in the name field as a file name). */
    static juce::File dialogStartFolder (const juce::File& wanted);
};
} // namespace zelvo

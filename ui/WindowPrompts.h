#pragma once

#include "core/Prompts.h"
#include "ui/DialogOwner.h"

namespace zelvo
{
/** The prompts of the running tool: alert boxes, the file-open dialog and the report form,
    each modal and, with an owner, centred on the owner's window and kept above it. Message
    thread only. */
class WindowPrompts final : public Prompts
{
public:
    explicit WindowPrompts (const DialogOwner* ownerToUse = nullptr)
        : owner (ownerToUse)
    {
    }

    bool confirm (MessageIcon icon, const juce::String& title, const juce::String& text) override;
    void showMessage (MessageIcon icon, const juce::String& title, const juce::String& text) override;
    std::optional<juce::String> chooseFile (const juce::String& title, const juce::File& startFolder,
                                            const juce::String& filePatterns) override;
    std::optional<ContactDetails> askContactDetails() override;

    /** An Upload/Cancel box; Return uploads, Escape cancels. */
    bool confirmUpload (const juce::String& title, const juce::String& text) override;

    /** The text, the full path, and a button that copies the path. */
    void showFileLocation (const juce::String& title, const juce::String& text, const juce::File& file) override;

    /** Where the file dialog opens: the folder asked for, or the user's documents when it does
        not exist (a missing folder would otherwise land in the name field as a file name). */
    static juce::File dialogStartFolder (const juce::File& wanted);

private:
    /** Runs the box modally, adopted by the owner; returns the result of the button pressed. */
    int runBox (juce::AlertWindow& box) const;

    std::unique_ptr<juce::AlertWindow> makeBox (MessageIcon icon, const juce::String& title, const juce::String& text,
                                                const juce::String& firstButton, const juce::String& secondButton,
                                                int numButtons) const;

    juce::Component* ownerWindow() const { return owner != nullptr ? owner->getWindow() : nullptr; }

    const DialogOwner* owner;
};
} // namespace zelvo

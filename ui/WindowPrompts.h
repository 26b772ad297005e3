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

    /** An Upload/Cancel box; Escape cancels. The focus starts on Upload, or on Cancel when the
        text warns; Return and Space press the button that has it. */
    bool confirmUpload (const juce::String& title, const juce::String& text, bool warned) override;

    /** A box with the devices in a list chooser (the first chosen, the up and down keys move),
        OK and Cancel. */
    std::optional<int> chooseDevice (const juce::String& title, const juce::String& text,
                                     const juce::StringArray& devices) override;

    /** The text, the full path, and a button that copies the path. */
    void showFileLocation (const juce::String& title, const juce::String& text, const juce::File& file) override;

    /** Where the file dialog opens: the folder asked for, or the user's documents when it does
        not exist (a missing folder would otherwise land in the name field as a file name). */
    static juce::File dialogStartFolder (const juce::File& wanted);

    /** A box as the prompts show it: the whole text (in a scrolling field where it would not
        fit the screen's work area) above its buttons. Return and Space press the button that
        has the focus, Escape the second button (the only one in a box of one). */
    std::unique_ptr<juce::AlertWindow> makeBox (MessageIcon icon, const juce::String& title, const juce::String& text,
                                                const juce::String& firstButton, const juce::String& secondButton,
                                                int numButtons) const;

    /** The button of a box that returns the result. */
    static juce::Button* buttonOf (juce::AlertWindow& box, int result);

private:
    /** Runs the box modally, adopted by the owner, with the focus on the button that returns
        focusedResult; returns the result of the button pressed. */
    int runBox (juce::AlertWindow& box, int focusedResult = 1) const;

    juce::Component* ownerWindow() const { return owner != nullptr ? owner->getWindow() : nullptr; }

    const DialogOwner* owner;
};
} // namespace zelvo

/*
 * Answers every prompt without a window: confirm returns confirmAnswer, the file and contact
 * questions return no answer, and each call is counted; messages are kept as "title: text" with
 * their icon, then onMessage runs, so a test can read the interface's state at the moment a box
 * would show.
 */
#pragma once

#include "core/Prompts.h"

#include <functional>

namespace zelvo
{
/** Prompts that answer "Cancel" to everything (unless told to confirm) and remember the messages shown. */
class RecordingPrompts final : public Prompts
{
public:
    bool confirm (MessageIcon, const juce::String&, const juce::String&) override
    {
        ++confirmations;
        return confirmAnswer;
    }

    void showMessage (MessageIcon icon, const juce::String& title, const juce::String& text) override
    {
        messages.add (title + ": " + text);
        icons.push_back (icon);
        onMessage();
    }

    std::optional<juce::String> chooseFile (const juce::String&, const juce::File&, const juce::String&) override
    {
        ++fileRequests;
        return std::nullopt;
    }

    std::optional<ContactDetails> askContactDetails() override
    {
        ++contactRequests;
        return std::nullopt;
    }

    bool confirmAnswer = false;
    std::function<void()> onMessage = [] {};
    int confirmations = 0, fileRequests = 0, contactRequests = 0;
    juce::StringArray messages;
    std::vector<MessageIcon> icons;
};
} // namespace zelvo

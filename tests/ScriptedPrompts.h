#pragma once

#include "core/Prompts.h"

#include <deque>
#include <functional>
#include <vector>

namespace zelvo
{
/** Prompts that answer as scripted and remember what they were asked. */
class ScriptedPrompts final : public Prompts
{
public:
    struct Message
    {
        MessageIcon icon;
        juce::String title, text;
    };

    bool confirm (MessageIcon icon, const juce::String& title, const juce::String& text) override
    {
        confirmations.push_back ({icon, title, text});
        return confirmAnswer;
    }

    void showMessage (MessageIcon icon, const juce::String& title, const juce::String& text) override
    {
        messages.push_back ({icon, title, text});
        onMessage();
    }

    std::optional<juce::String> chooseFile (const juce::String& title, const juce::File& startFolder,
                                            const juce::String& filePatterns) override
    {
        fileDialogs.add (title + "|" + startFolder.getFullPathName() + "|" + filePatterns);
        return chosenFile;
    }

    /** Each form takes the next scripted answer; with none left it is skipped. */
    std::optional<ContactDetails> askContactDetails() override
    {
        ++formsShown;

        if (contactAnswers.empty())
            return std::nullopt;

        auto answer = contactAnswers.front();
        contactAnswers.pop_front();
        return answer;
    }

    bool confirmAnswer = true;
    std::optional<juce::String> chosenFile;
    std::deque<std::optional<ContactDetails>> contactAnswers;
    std::function<void()> onMessage = [] {};
    std::vector<Message> confirmations, messages;
    juce::StringArray fileDialogs;
    int formsShown = 0;
};
} // namespace zelvo

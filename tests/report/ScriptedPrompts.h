/*
 * A Prompts that needs no window. confirm always says yes and chooseFile always returns nothing.
 * Each message box is stored in messages, and each form request increments formsShown and takes
 * the next scripted answer.
 */
#pragma once

#include "core/Prompts.h"

#include <deque>
#include <vector>

/** Prompts that answer the report form from a script and record every message box. */
class ScriptedPrompts final : public Prompts
{
public:
    struct Message
    {
        MessageIcon icon;
        juce::String title, text;
    };

    bool confirm (MessageIcon, const juce::String&, const juce::String&) override { return true; }

    void showMessage (MessageIcon icon, const juce::String& title, const juce::String& text) override
    {
        messages.push_back ({icon, title, text});
    }

    std::optional<juce::String> chooseFile (const juce::String&, const juce::File&, const juce::String&) override
    {
        return std::nullopt;
    }

    std::optional<ContactDetails> askContactDetails() override
    {
        ++formsShown;

        /* An empty script answers like a skipped form. */
        if (contactAnswers.empty())
            return std::nullopt;

        auto answer = contactAnswers.front();
        contactAnswers.pop_front();
        return answer;
    }

    std::deque<std::optional<ContactDetails>> contactAnswers;
    std::vector<Message> messages;
    int formsShown = 0;
};

/*
 * Implements the Prompts interface for tests with fixed answers. Each prompt method first checks
 * whether prompts are forbidden, then records what it was asked in a public field and returns the
 * matching scripted answer. Tests set the answer fields before running the code and read the
 * record fields afterwards. askingNothing makes every prompt a test failure, while the prompt
 * still records and answers.
 */
#pragma once

#include "core/Prompts.h"

#include <gtest/gtest.h>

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

    /** For code that must never ask the user anything: any box or dialog fails the test. */
    static ScriptedPrompts askingNothing()
    {
        ScriptedPrompts prompts;
        prompts.anyPromptFails = true;
        return prompts;
    }

    bool confirm (MessageIcon icon, const juce::String& title, const juce::String& text) override
    {
        failIfUnexpected ("confirmation");
        confirmations.push_back ({icon, title, text});
        return confirmAnswer;
    }

    void showMessage (MessageIcon icon, const juce::String& title, const juce::String& text) override
    {
        failIfUnexpected ("message box");
        messages.push_back ({icon, title, text});
        onMessage();
    }

    std::optional<juce::String> chooseFile (const juce::String& title, const juce::File& startFolder,
                                            const juce::String& filePatterns) override
    {
        failIfUnexpected ("file dialog");
        // Recorded as title|folder|patterns in one string, so a test compares a whole dialog
        // request with one expected line.
        fileDialogs.add (title + "|" + startFolder.getFullPathName() + "|" + filePatterns);
        return chosenFile;
    }

    /** Each form takes the next scripted answer; with none left it is skipped. */
    std::optional<ContactDetails> askContactDetails() override
    {
        failIfUnexpected ("report form");
        ++formsShown;

        // An empty queue means the form is dismissed. A queued nullopt also dismisses it but uses
        // up an entry, and formsShown counts every call either way.
        if (contactAnswers.empty())
            return std::nullopt;

        auto answer = contactAnswers.front();
        contactAnswers.pop_front();
        return answer;
    }

    bool confirmUpload (const juce::String& title, const juce::String& text, bool warned) override
    {
        failIfUnexpected ("upload confirmation");
        uploadConfirmations.add (title + ": " + text);
        // Kept parallel to uploadConfirmations: entry i of both lists describes the same call.
        warnedConfirmations.push_back (warned);
        return uploadAnswer;
    }

    /** Answers with chosenDevice (nothing: cancelled) and notes the question and its list. */
    std::optional<int> chooseDevice (const juce::String& title, const juce::String& text,
                                     const juce::StringArray& devices) override
    {
        failIfUnexpected ("device chooser");
        // For example, title "T", text "Pick" and devices A and B give "T: Pick [A | B]".
        deviceQuestions.add (title + ": " + text + " [" + devices.joinIntoString (" | ") + "]");
        return chosenDevice;
    }

    void showFileLocation (const juce::String& title, const juce::String& text, const juce::File& file) override
    {
        failIfUnexpected ("file location box");
        fileLocations.add (title + ": " + text + " " + file.getFullPathName());
        // Shares the onMessage hook with showMessage, so the hook fires for either kind of box.
        onMessage();
    }

    /** Every message shown, as "title: text". */
    juce::StringArray messageLines() const
    {
        juce::StringArray lines;

        for (const auto& message : messages)
            lines.add (message.title + ": " + message.text);

        return lines;
    }

    bool confirmAnswer = true;
    bool uploadAnswer = true;
    std::vector<bool> warnedConfirmations;
    std::optional<int> chosenDevice;
    juce::StringArray deviceQuestions;
    juce::StringArray uploadConfirmations, fileLocations;
    std::optional<juce::String> chosenFile;
    std::deque<std::optional<ContactDetails>> contactAnswers;
    // Does nothing by default. A test replaces it to act at the moment a box is shown, before the
    // code under test goes on.
    std::function<void()> onMessage = [] {};
    std::vector<Message> confirmations, messages;
    juce::StringArray fileDialogs;
    int formsShown = 0;

private:
    void failIfUnexpected (const char* what) const
    {
        // ADD_FAILURE does not stop the test, so the calling prompt still records and answers and
        // the code under test runs on.
        if (anyPromptFails)
            ADD_FAILURE() << "unexpected " << what;
    }

    // Set only by askingNothing, so a default-constructed object allows every prompt.
    bool anyPromptFails = false;
};
} // namespace zelvo

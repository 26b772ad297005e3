#pragma once

#include "core/Prompts.h"

#include <gtest/gtest.h>

namespace zelvo
{
/** Prompts for code that must never ask the user anything: any box or dialog fails the test. */
class NoPrompts final : public Prompts
{
public:
    bool confirm (MessageIcon, const juce::String&, const juce::String&) override
    {
        ADD_FAILURE() << "unexpected confirmation";
        return false;
    }

    void showMessage (MessageIcon, const juce::String&, const juce::String&) override
    {
        ADD_FAILURE() << "unexpected message box";
    }

    std::optional<juce::String> chooseFile (const juce::String&, const juce::File&, const juce::String&) override
    {
        ADD_FAILURE() << "unexpected file dialog";
        return std::nullopt;
    }

    std::optional<ContactDetails> askContactDetails() override
    {
        ADD_FAILURE() << "unexpected report form";
        return std::nullopt;
    }
};
} // namespace zelvo

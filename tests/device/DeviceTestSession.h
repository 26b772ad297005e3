#pragma once

#include "tests/MockDeviceLibrary.h"
#include "core/Job.h"
#include "device/ChainSession.h"

/** Prompts that are never expected to be shown. */
class NoPrompts final : public Prompts
{
public:
    bool confirm (MessageIcon, const juce::String&, const juce::String&) override { return false; }
    void showMessage (MessageIcon, const juce::String&, const juce::String&) override {}
    std::optional<juce::String> chooseFile (const juce::String&, const juce::File&, const juce::String&) override
    {
        return std::nullopt;
    }
    std::optional<ContactDetails> askContactDetails() override { return std::nullopt; }
};

/** A session over a mocked library, a virtual clock and a captured console. */
struct DeviceTestSession
{
    ::testing::NiceMock<MockDeviceLibrary> library;
    VirtualClock clock;
    CapturedConsole console;
    NoPrompts prompts;
    ThreadJobRunner jobs;
    InMemorySettings settings;
    ChainSession session{{library, clock, console, prompts, jobs, settings}};
};

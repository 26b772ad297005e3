#pragma once

// The main window's panel built in-process on a simulated chain, for the tests that drive it.

#include "sim/core/SimulatedChain.h"
#include "tests/PanelControl.h"
#include "tests/RecordedProgress.h"
#include "tests/ScriptedPrompts.h"
#include "ui/UserInterface.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <thread>

namespace zelvo
{
/** Runs each job on the calling thread, so the panel's console needs no second thread. */
class InlineJobRunner final : public JobRunner
{
public:
    void runJob (const juce::String& title, Job& job) override
    {
        RecordedProgress progress;
        titles.add (title);
        job.run (progress);
    }

    juce::StringArray titles;
};

inline juce::String chainWith (int numDevices, const juce::String& extra = {})
{
    juce::StringArray devices;

    for (int i = 0; i < numDevices; ++i)
        devices.add (i == 0 ? R"({ "deviceId": 5, "appVersion": "3.8" })"
                            : R"({ "deviceId": 3, "appVersion": "4.8" })");

    return R"({ "ports": ["COM1", "COM3", "COM4"], "chainPort": "COM3", "devices": [)" + devices.joinIntoString (", ") +
           "]" + extra + " }";
}

inline InMemorySettings remembering (const juce::String& port)
{
    InMemorySettings settings;

    if (port.isNotEmpty())
        settings.values["COM_PORT"] = port;

    return settings;
}

/** A library's load error that reads the same in every language (none for an empty text). */
inline SharedDeviceLibrary::LoadError shownAsItIs (const juce::String& text)
{
    if (text.isEmpty())
        return {};

    return [text] (const TextLookup&) { return text; };
}

/** A panel on an in-process simulated chain. */
struct PanelRig
{
    explicit PanelRig (const juce::String& scenarioJson, const juce::String& rememberedPort = "COM3",
                       const SharedDeviceLibrary::LoadError& libraryError = {}, bool markedSimulated = false,
                       std::optional<InMemorySettings> startSettings = std::nullopt)
        : chain (Scenario::fromJson (scenarioJson).scenario)
        , library (chain, markedSimulated)
        , settings (startSettings.has_value() ? *startSettings : remembering (rememberedPort))
        , panel (std::make_unique<UserInterface> (library, clock, prompts, jobs, settings, libraryError))
    {
        prompts.confirmAnswer = false; // the user cancels unless a test says otherwise
    }

    juce::Component& child (const juce::String& id)
    {
        auto* found = findControl (*panel, id);
        EXPECT_NE (found, nullptr) << id;
        return found != nullptr ? *found : *panel;
    }

    juce::Colour buttonColour (const juce::String& id)
    {
        return child (id).findColour (juce::TextButton::buttonColourId);
    }

    juce::String text (const juce::String& id)
    {
        if (auto* label = dynamic_cast<juce::Label*> (&child (id)))
            return label->getText();

        if (auto* editor = dynamic_cast<juce::TextEditor*> (&child (id)))
            return editor->getText();

        if (auto* button = dynamic_cast<juce::Button*> (&child (id)))
            return button->getButtonText();

        return "<no text>";
    }

    juce::StringArray visibleChildren() { return visibleControls (*panel); }

    SimulatedChain chain;
    SimulatedDeviceLibrary library;
    VirtualClock clock;
    ScriptedPrompts prompts;
    InlineJobRunner jobs;
    InMemorySettings settings;
    std::unique_ptr<UserInterface> panel;
};

/** Waits on the calling thread, running no messages, until the condition holds; false at the deadline. */
inline bool waitUntil (const std::function<bool()>& condition, int timeoutMs)
{
    const auto deadline = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;

    while (!condition())
    {
        if (juce::Time::getMillisecondCounter() >= deadline)
            return false;

        std::this_thread::yield();
    }

    return true;
}

/** Runs the message loop until the condition holds; false at the deadline. */
inline bool dispatchUntil (const std::function<bool()>& condition, int timeoutMs)
{
    const auto deadline = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;

    while (!condition())
    {
        if (juce::Time::getMillisecondCounter() >= deadline)
            return false;

        juce::MessageManager::getInstance()->runDispatchLoopUntil (1);
    }

    return true;
}

} // namespace zelvo

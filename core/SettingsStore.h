#pragma once

#include <juce_core/juce_core.h>

#include <map>

namespace zelvo
{
/** Access to the stored settings by key; the tool's one is the properties file. */
class SettingsStore
{
public:
    virtual ~SettingsStore() = default;

    /** The stored value, or empty text when the key is absent. */
    virtual juce::String getSetting (const juce::String& key) = 0;

    /** Stores the value under the key. */
    virtual void setSetting (const juce::String& key, const juce::String& value) = 0;
};

/** Settings held in memory only (tests, and runs that must not touch the user's file). */
class InMemorySettings final : public SettingsStore
{
public:
    juce::String getSetting (const juce::String& key) override
    {
        const auto found = values.find (key);
        return found == values.end() ? juce::String() : found->second;
    }

    void setSetting (const juce::String& key, const juce::String& value) override
    {
        values[key] = value;
        ++writes;
    }

    std::map<juce::String, juce::String> values;
    int writes = 0;
};
} // namespace zelvo

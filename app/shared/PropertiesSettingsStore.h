#pragma once

#include "core/SettingsStore.h"

/** The tool's settings store: the per-user settings file behind getSetting() and setSetting(). */
class PropertiesSettingsStore final : public SettingsStore
{
public:
    juce::String getSetting (const juce::String& key) override;
    void setSetting (const juce::String& key, const juce::String& value) override;
};

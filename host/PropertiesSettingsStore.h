#pragma once

#include "core/SettingsStore.h"
#include "host/Settings.h"

namespace zelvo
{
/** The tool's settings store: the per-user settings file behind readSetting() and writeSetting(). */
class PropertiesSettingsStore final : public SettingsStore
{
public:
    juce::String getSetting (const juce::String& key) override;
    void setSetting (const juce::String& key, const juce::String& value) override;

    /** Where the line about a settings file kept aside goes (the console, which also logs it);
        the log alone while none is set. */
    SettingsNotice notice;
};
} // namespace zelvo

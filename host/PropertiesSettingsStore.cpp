/*
 * Forwards each get and set to readSetting or writeSetting, with notice for a file kept aside.
 */
#include "host/PropertiesSettingsStore.h"

namespace zelvo
{
juce::String PropertiesSettingsStore::getSetting (const juce::String& key)
{
    return readSetting (key, notice);
}

void PropertiesSettingsStore::setSetting (const juce::String& key, const juce::String& value)
{
    writeSetting (key, value, notice);
}
} // namespace zelvo

#include "app/shared/PropertiesSettingsStore.h"

#include "app/shared/Settings.h"

juce::String PropertiesSettingsStore::getSetting (const juce::String& key)
{
    return ::getSetting (key);
}

void PropertiesSettingsStore::setSetting (const juce::String& key, const juce::String& value)
{
    ::setSetting (key, value);
}

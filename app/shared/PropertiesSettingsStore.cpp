/*
 * Forwards reads and writes to the free settings functions, passing this store's notice callback
 * along.
 */
#include "app/shared/PropertiesSettingsStore.h"

juce::String PropertiesSettingsStore::getSetting (const juce::String& key)
{
    return ::getSetting (key, notice);
}

void PropertiesSettingsStore::setSetting (const juce::String& key, const juce::String& value)
{
    ::setSetting (key, value, notice);
}

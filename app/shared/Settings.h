#pragma once

#include <juce_core/juce_core.h>

/** The stored value for the key, or empty text when it is absent or the file cannot be read. */
juce::String getSetting (const juce::String& key);

/** Stores the value under the key; the file is written before this returns. A write that fails
    is not reported and leaves the old file as it was. */
void setSetting (const juce::String& key, const juce::String& value);

/** "Zelvo Update Tool.settings" in the application-data folder, beside the log. */
juce::File settingsFile();

#pragma once

#include <juce_core/juce_core.h>

#include <functional>

namespace zelvo
{
/** Receives the line that tells the user a settings file was kept aside. */
using SettingsNotice = std::function<void (const juce::String& line)>;

/** The stored value for the key, or empty text when it is absent or the file cannot be read.
    A file that cannot be read is kept aside first (see keepUnreadableSettingsAside()); the
    notice then gets its line, or the log when no notice is given. */
juce::String readSetting (const juce::String& key, const SettingsNotice& notice = {});

/** Stores the value under the key; the file is written before this returns. A write that fails
    is not reported and leaves the old file as it was. A file that cannot be read is kept aside
    first, never overwritten. */
void writeSetting (const juce::String& key, const juce::String& value, const SettingsNotice& notice = {});

/** "Zelvo Update Tool.settings" in the application-data folder, beside the log. */
juce::File settingsFile();

/** "Zelvo Update Tool.settings.unreadable" beside it: where a file that cannot be read is kept. */
juce::File unreadableSettingsFile();

/** When the settings file is too large, nested too deep, not XML or not parseable, renames it to
    unreadableSettingsFile() (replacing an older one) and returns the line that says so; else
    returns empty text. The run then goes on with empty settings. */
juce::String keepUnreadableSettingsAside();
} // namespace zelvo

#include "app/shared/Settings.h"

#include "app/shared/AppDataFolder.h"

#include <juce_data_structures/juce_data_structures.h>

namespace
{
juce::PropertiesFile::Options settingsOptions()
{
    juce::PropertiesFile::Options options;
    options.applicationName = "Zelvo Update Tool";
    options.filenameSuffix = "settings";
    options.folderName = "ZelvoAudio\\Zelvo Update Tool";
    options.osxLibrarySubFolder = "Application Support";
    options.storageFormat = juce::PropertiesFile::storeAsXML;
    options.millisecondsBeforeSaving = 3000;
    options.commonToAllUsers = false;
    options.ignoreCaseOfKeyNames = false;
    options.doNotSave = false;
    options.processLock = nullptr;
    return options;
}

/** Opens the settings for one call; whatever was changed is written when this returns. */
template <typename Use>
void withSettings (Use&& use)
{
    const auto options = settingsOptions();

    // Where the options already name our folder (Windows), the framework places the file itself,
    // with its all-users read fallback; elsewhere the backslash would become one odd folder.
    if (options.getDefaultFile() == settingsFile())
    {
        juce::ApplicationProperties properties;
        properties.setStorageParameters (options);

        if (auto* user = properties.getUserSettings())
            use (*user);

        return;
    }

    juce::PropertiesFile file (settingsFile(), options);
    use (file);
}
} // namespace

juce::File settingsFile()
{
    return applicationDataFolder().getChildFile ("Zelvo Update Tool.settings");
}

juce::String getSetting (const juce::String& key)
{
    juce::String value;
    withSettings ([&] (juce::PropertySet& settings) { value = settings.getValue (key); });
    return value.replace ("&quot;", "\"");
}

void setSetting (const juce::String& key, const juce::String& value)
{
    withSettings ([&] (juce::PropertySet& settings) { settings.setValue (key, value.replace ("\"", "&quot;")); });
}

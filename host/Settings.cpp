#include "host/Settings.h"

#include "host/AppDataFolder.h"
#include "host/AppLogger.h"
#include "host/SettingsFileCheck.h"

#include <juce_data_structures/juce_data_structures.h>

namespace zelvo
{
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

/** Opens the settings for one call; whatever was changed is written when this returns. Neither
    file reaches the framework's reader unless it passed the check. */
template <typename Use>
void withSettings (const SettingsNotice& notice, Use&& use)
{
    const auto line = keepUnreadableSettingsAside();

    if (line.isNotEmpty())
        notice ? notice (line) : writeToLog (line);

    // A file that could not be moved aside is still never parsed, nor written over.
    if (settingsFile().exists() && !SettingsFileCheck::isReadable (settingsFile()))
    {
        juce::PropertySet unsaved;
        use (unsaved);
        return;
    }

    auto options = settingsOptions();
    juce::PropertiesFile user (settingsFile(), options);

    // Where the options name our folder (Windows), the framework's all-users file is read as a
    // fallback, as its application properties would; it is not ours to move, so a bad one is
    // only left unread.
    std::unique_ptr<juce::PropertiesFile> common;

    if (options.getDefaultFile() == settingsFile())
    {
        options.commonToAllUsers = true;
        const auto commonFile = options.getDefaultFile();

        if (commonFile != settingsFile() && SettingsFileCheck::isReadable (commonFile))
        {
            common = std::make_unique<juce::PropertiesFile> (commonFile, options);
            user.setFallbackPropertySet (common.get());
        }
    }

    use (user);
}
} // namespace

juce::File settingsFile()
{
    return applicationDataFolder().getChildFile ("Zelvo Update Tool.settings");
}

juce::File unreadableSettingsFile()
{
    return settingsFile().getSiblingFile ("Zelvo Update Tool.settings.unreadable");
}

juce::String keepUnreadableSettingsAside()
{
    const auto file = settingsFile();

    if (SettingsFileCheck::isReadable (file))
        return {};

    const auto keptAs = unreadableSettingsFile();

    // Another instance may have moved it aside already; then there is nothing left to say.
    if (!file.exists() || !file.moveFileTo (keptAs))
        return file.exists() ? "Settings file could not be read, and could not be kept as " + keptAs.getFileName()
                             : juce::String();

    return "Settings file could not be read, kept as " + keptAs.getFileName();
}

juce::String readSetting (const juce::String& key, const SettingsNotice& notice)
{
    juce::String value;
    withSettings (notice, [&] (juce::PropertySet& settings) { value = settings.getValue (key); });
    return value.replace ("&quot;", "\"");
}

void writeSetting (const juce::String& key, const juce::String& value, const SettingsNotice& notice)
{
    withSettings (notice,
                  [&] (juce::PropertySet& settings) { settings.setValue (key, value.replace ("\"", "&quot;")); });
}
} // namespace zelvo

#include "TemporaryHome.h"

#include "app/shared/PropertiesSettingsStore.h"
#include "app/shared/Settings.h"

#include <gtest/gtest.h>

#include <unistd.h>

namespace
{
juce::String storedValue (const juce::File& file, const juce::String& key)
{
    const auto xml = juce::parseXMLIfTagMatches (file, "PROPERTIES");

    if (xml == nullptr)
        return "<no PROPERTIES element>";

    for (auto* value : xml->getChildWithTagNameIterator ("VALUE"))
        if (value->getStringAttribute ("name") == key)
            return value->getStringAttribute ("val");

    return "<absent>";
}
} // namespace

TEST (Settings, FirstRunReadsEmptyAndTheFirstWriteCreatesFoldersAndFile)
{
    const TemporaryHome home;
    const auto expectedFile = home.toolFolder().getChildFile ("Zelvo Update Tool.settings");

    EXPECT_EQ (settingsFile(), expectedFile);
    EXPECT_EQ (getSetting ("COM_PORT"), "");
    EXPECT_FALSE (home.toolFolder().exists()) << "reading must not create anything";

    setSetting ("COM_PORT", "COM3");

    ASSERT_TRUE (expectedFile.existsAsFile());
    EXPECT_EQ (storedValue (expectedFile, "COM_PORT"), "COM3");
    EXPECT_EQ (getSetting ("COM_PORT"), "COM3");
    EXPECT_EQ (getSetting ("com_port"), "") << "key names are case-sensitive";
}

TEST (Settings, DoubleQuoteIsStoredEscapedAndComesBackRestored)
{
    const TemporaryHome home;

    setSetting ("COM_PORT", "port \"A\"");

    EXPECT_EQ (storedValue (settingsFile(), "COM_PORT"), "port &quot;A&quot;");
    EXPECT_EQ (getSetting ("COM_PORT"), "port \"A\"");
}

TEST (Settings, WritingTheSameValueAgainLeavesTheFileUntouched)
{
    const TemporaryHome home;
    setSetting ("COM_PORT", "COM4");

    const auto file = settingsFile();
    const auto contentBefore = file.loadFileAsString();
    const auto longAgo = juce::Time (2001, 0, 1, 12, 0);
    ASSERT_TRUE (file.setLastModificationTime (longAgo));

    setSetting ("COM_PORT", "COM4");

    EXPECT_EQ (file.loadFileAsString(), contentBefore);
    EXPECT_EQ (file.getLastModificationTime(), longAgo) << "the file was written again";
}

TEST (Settings, MalformedFileReadsAsEmptyAndIsReplacedByTheNextWrite)
{
    const TemporaryHome home;
    ASSERT_TRUE (home.toolFolder().createDirectory());
    ASSERT_TRUE (settingsFile().replaceWithText ("<PROPERTIES><VALUE name=\"COM_PORT\" val="));

    EXPECT_EQ (getSetting ("COM_PORT"), "");

    setSetting ("COM_PORT", "COM1");

    EXPECT_EQ (storedValue (settingsFile(), "COM_PORT"), "COM1");
}

TEST (Settings, FailedWriteLeavesTheOldFileAsItWas)
{
    if (geteuid() == 0)
        GTEST_SKIP() << "file permissions do not bind the superuser";

    const TemporaryHome home;
    setSetting ("COM_PORT", "COM1");
    const auto contentBefore = settingsFile().loadFileAsString();

    ASSERT_TRUE (home.toolFolder().setReadOnly (true));
    setSetting ("COM_PORT", "COM9");
    home.toolFolder().setReadOnly (false);

    EXPECT_EQ (settingsFile().loadFileAsString(), contentBefore);
    EXPECT_EQ (getSetting ("COM_PORT"), "COM1");
}

TEST (Settings, StoreSeamReadsAndWritesTheSameFile)
{
    const TemporaryHome home;
    PropertiesSettingsStore store;

    store.setSetting ("COM_PORT", "COM7");

    EXPECT_EQ (getSetting ("COM_PORT"), "COM7");
    setSetting ("COM_PORT", "COM8");
    EXPECT_EQ (store.getSetting ("COM_PORT"), "COM8");
}

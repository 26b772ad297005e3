/*
 * Tests reading and writing settings through the free functions and through
 * PropertiesSettingsStore, against a file inside a temporary home. A first read creates nothing
 * and the first write creates the folder and the file. Writing an equal value leaves the file
 * untouched, and a failed write leaves the old content. A file that cannot be read is moved to its
 * .unreadable name, reported once through store.notice or the log, and replaced on the next write.
 * storedValue inspects the raw XML, so the tests check what reached the disk and not only what
 * readSetting returns.
 */
#include "tests/TemporaryHome.h"

#include "host/AppLogger.h"
#include "host/PropertiesSettingsStore.h"
#include "host/Settings.h"

#include <gtest/gtest.h>
#include <juce_data_structures/juce_data_structures.h>

#include <cstdlib>
#include <unistd.h>

namespace zelvo
{
namespace
{
// Returns the val attribute of the first VALUE whose name matches. It returns bracketed sentinels
// when the root is not PROPERTIES or the key is absent, so a failed expectation shows which case
// occurred.
juce::String storedValue (const juce::File& file, const juce::String& key)
{
    // Yields null when the file does not parse or its root tag differs.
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
    EXPECT_EQ (readSetting ("COM_PORT"), "");
    EXPECT_FALSE (home.toolFolder().exists()) << "reading must not create anything";

    writeSetting ("COM_PORT", "COM3");

    ASSERT_TRUE (expectedFile.existsAsFile());
    EXPECT_EQ (storedValue (expectedFile, "COM_PORT"), "COM3");
    EXPECT_EQ (readSetting ("COM_PORT"), "COM3");
    EXPECT_EQ (readSetting ("com_port"), "") << "key names are case-sensitive";
}

TEST (Settings, DoubleQuoteIsStoredEscapedAndComesBackRestored)
{
    const TemporaryHome home;

    writeSetting ("COM_PORT", "port \"A\"");

    // On disk the quote appears as an XML entity, and readSetting decodes it.
    EXPECT_EQ (storedValue (settingsFile(), "COM_PORT"), "port &quot;A&quot;");
    EXPECT_EQ (readSetting ("COM_PORT"), "port \"A\"");
}

TEST (Settings, WritingTheSameValueAgainLeavesTheFileUntouched)
{
    const TemporaryHome home;
    writeSetting ("COM_PORT", "COM4");

    const auto file = settingsFile();
    const auto contentBefore = file.loadFileAsString();
    // With the time set far back, a second write with identical content would still show up as a
    // newer modification time.
    const auto longAgo = juce::Time (2001, 0, 1, 12, 0);
    ASSERT_TRUE (file.setLastModificationTime (longAgo));

    writeSetting ("COM_PORT", "COM4");

    EXPECT_EQ (file.loadFileAsString(), contentBefore);
    EXPECT_EQ (file.getLastModificationTime(), longAgo) << "the file was written again";
}

TEST (Settings, FileThatCannotBeReadIsKeptAsideNamedAndNeverOverwritten)
{
    const juce::String keptLine = "Settings file could not be read, kept as Zelvo Update Tool.settings.unreadable";
    // The well-formed file; the Broken and Oversized cases are derived from it by replacing COM5.
    const juce::String good = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PROPERTIES>\n"
                              "  <VALUE name=\"COM_PORT\" val=\"COM5\"/>\n</PROPERTIES>\n";

    // The framework's own binary form of the same settings: only the XML form is read.
    juce::MemoryBlock compressed;
    {
        const TemporaryHome home;
        juce::PropertiesFile::Options options;
        options.storageFormat = juce::PropertiesFile::storeAsCompressedBinary;
        const auto file = home.folder.getChildFile ("binary.settings");
        juce::PropertiesFile binary (file, options);
        binary.setValue ("COM_PORT", "COM5");
        ASSERT_TRUE (binary.save());
        ASSERT_TRUE (file.loadFileAsData (compressed));
    }

    // Broken puts a raw & inside an attribute, Deep nests 50000 elements, Oversized stores a value
    // of 1024 * 1024 bytes, and the last two hold the binary form and a root other than
    // PROPERTIES.
    const struct
    {
        const char* name;
        juce::MemoryBlock content;
    } cases[] = {
        {"Broken", juce::MemoryBlock (good.replace ("COM5", "http://h/?a=1&b=2").toRawUTF8(),
                                      good.replace ("COM5", "http://h/?a=1&b=2").getNumBytesAsUTF8())},
        {"Deep",
         []
         {
             const auto deep = "<PROPERTIES>" + juce::String::repeatedString ("<a>", 50000) +
                               juce::String::repeatedString ("</a>", 50000) + "</PROPERTIES>";
             return juce::MemoryBlock (deep.toRawUTF8(), deep.getNumBytesAsUTF8());
         }()},
        {"Oversized",
         [&]
         {
             const auto big = good.replace ("COM5", juce::String::repeatedString ("x", 1024 * 1024));
             return juce::MemoryBlock (big.toRawUTF8(), big.getNumBytesAsUTF8());
         }()},
        {"CompressedBinary", compressed},
        {"OtherRootElement", juce::MemoryBlock ("<SETTINGS/>", 11)},
    };

    for (const auto& c : cases)
    {
        const TemporaryHome home;
        ASSERT_TRUE (home.toolFolder().createDirectory());
        ASSERT_TRUE (unreadableSettingsFile().replaceWithText ("an older unreadable file"));
        ASSERT_TRUE (settingsFile().replaceWithData (c.content.getData(), c.content.getSize()));

        PropertiesSettingsStore store;
        juce::StringArray notices;
        // The notices are collected so the test can check their text and count them.
        store.notice = [&notices] (const juce::String& line) { notices.add (line); };

        EXPECT_EQ (store.getSetting ("COM_PORT"), "") << c.name;
        EXPECT_EQ (notices, juce::StringArray (keptLine)) << c.name;

        // Writing after the failed read starts a fresh file holding only COM1, while the kept copy
        // must match the original bytes.
        store.setSetting ("COM_PORT", "COM1");

        juce::MemoryBlock kept;
        ASSERT_TRUE (unreadableSettingsFile().loadFileAsData (kept)) << c.name;
        EXPECT_TRUE (kept == c.content) << c.name << ": kept whole, replacing the older one";
        EXPECT_EQ (storedValue (settingsFile(), "COM_PORT"), "COM1") << c.name;
        // Still one notice after the write, so setSetting does not report the unreadable file
        // again.
        EXPECT_EQ (notices.size(), 1) << c.name << ": said once";
    }
}

TEST (Settings, WithoutAConsoleTheKeptAsideLineGoesToTheLog)
{
    const TemporaryHome home;
    ASSERT_TRUE (home.toolFolder().createDirectory());
    // Truncated XML; no notice handler is installed here, so the line must reach the log file
    // opened by the AppLogger below.
    ASSERT_TRUE (settingsFile().replaceWithText ("<PROPERTIES><VALUE name=\"COM_PORT\" val="));
    const AppLogger logger (AppLogger::defaultLogFile());

    EXPECT_EQ (readSetting ("COM_PORT"), "");

    // The log line is expected after a space and ended with CR LF.
    EXPECT_TRUE (AppLogger::defaultLogFile().loadFileAsString().contains (
        " Settings file could not be read, kept as Zelvo Update Tool.settings.unreadable\r\n"));
    EXPECT_FALSE (settingsFile().exists());
}

TEST (Settings, AnAmpersandWrittenAsAnEntityIsReadBackWholeAndKept)
{
    const TemporaryHome home;
    ASSERT_TRUE (home.toolFolder().createDirectory());
    // The ampersand is a valid entity here. It is read back decoded, and writing another key must
    // neither lose it nor make the file unreadable.
    ASSERT_TRUE (settingsFile().replaceWithText (
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PROPERTIES>\n"
        "  <VALUE name=\"REPORT_ENDPOINT\" val=\"https://h.example/SendReport.php?a=1&amp;b=2\"/>\n</PROPERTIES>\n"));

    EXPECT_EQ (readSetting ("REPORT_ENDPOINT"), "https://h.example/SendReport.php?a=1&b=2");
    writeSetting ("COM_PORT", "COM3");
    EXPECT_EQ (readSetting ("REPORT_ENDPOINT"), "https://h.example/SendReport.php?a=1&b=2");
    EXPECT_FALSE (unreadableSettingsFile().exists());
}

TEST (Settings, FailedWriteLeavesTheOldFileAsItWas)
{
    // The superuser ignores the read-only folder, so the write would succeed and the test would
    // prove nothing.
    if (geteuid() == 0)
        GTEST_SKIP() << "file permissions do not bind the superuser";

    const TemporaryHome home;
    writeSetting ("COM_PORT", "COM1");
    const auto contentBefore = settingsFile().loadFileAsString();

    ASSERT_TRUE (home.toolFolder().setReadOnly (true));
    writeSetting ("COM_PORT", "COM9");
    // The folder is made writable again right after the write, before any check.
    home.toolFolder().setReadOnly (false);

    EXPECT_EQ (settingsFile().loadFileAsString(), contentBefore);
    EXPECT_EQ (readSetting ("COM_PORT"), "COM1");
}

// The store and the free functions must share one file, in both directions.
TEST (Settings, StoreSeamReadsAndWritesTheSameFile)
{
    const TemporaryHome home;
    PropertiesSettingsStore store;

    store.setSetting ("COM_PORT", "COM7");

    EXPECT_EQ (readSetting ("COM_PORT"), "COM7");
    writeSetting ("COM_PORT", "COM8");
    EXPECT_EQ (store.getSetting ("COM_PORT"), "COM8");
}

TEST (Settings, AFileJustWithinTheLimitsIsReadAsItStands)
{
    const TemporaryHome home;
    ASSERT_TRUE (home.toolFolder().createDirectory());

    // Sixteen levels of a value's own XML, and close to 1 MiB of text.
    const auto nested = juce::String::repeatedString ("<x>", 14) + juce::String::repeatedString ("</x>", 14);
    const auto padding = juce::String::repeatedString ("p", 1000 * 1000);
    ASSERT_TRUE (
        settingsFile().replaceWithText ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!-- kept <as> it is -->\n"
                                        "<PROPERTIES>\n  <VALUE name=\"NESTED\">" +
                                        nested + "</VALUE>\n  <VALUE name=\"PADDING\" val=\"" + padding +
                                        "\"/>\n  <VALUE name=\"COM_PORT\" val=\"COM4\"/>\n</PROPERTIES>\n"));
    ASSERT_LT (settingsFile().getSize(), 1024 * 1024);

    EXPECT_EQ (readSetting ("COM_PORT"), "COM4");
    EXPECT_EQ (readSetting ("PADDING"), padding);
    EXPECT_FALSE (unreadableSettingsFile().exists());
}

TEST (Settings, APipeInTheFilesPlaceIsKeptAsideUnread)
{
    const TemporaryHome home;
    ASSERT_TRUE (home.toolFolder().createDirectory());
    // Creates a named pipe where the settings file would be; the path is quoted for the shell.
    ASSERT_EQ (std::system (("mkfifo '" + settingsFile().getFullPathName() + "'").toRawUTF8()), 0);

    // Opening the pipe would wait for a writer that never comes.
    EXPECT_EQ (readSetting ("COM_PORT"), "");
    // The pipe is moved aside without being opened, so the settings name is free again.
    EXPECT_TRUE (unreadableSettingsFile().exists());
    EXPECT_FALSE (settingsFile().exists());
}
} // namespace zelvo

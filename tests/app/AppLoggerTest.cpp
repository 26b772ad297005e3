/*
 * Tests AppLogger against real files under a TemporaryHome, so HOME points at a fresh folder and
 * defaultLogFile resolves inside it. Each test prepares the log's earlier content, opens an
 * AppLogger over it in an inner scope so the logger is destroyed before the file is read back,
 * then checks the text. The cases cover the header written at each start, trimming an oversized
 * log at start and while running, the time stamp format, writes after the logger is gone,
 * unwritable paths reported on standard error, and the lock file beside the log that guards
 * trimming.
 */
#include "tests/TemporaryHome.h"

#include "host/AppLogger.h"
#include "host/FileLock.h"

#include <gtest/gtest.h>

#include <functional>
#include <regex>

namespace zelvo
{
namespace
{
// The tests split each file at this header: everything before it is what the start kept of the old
// log.
const juce::String header = "\r\n" + juce::String::repeatedString ("*", 58) + "\r\nLog initialized\r\nLog started: ";
}

TEST (AppLogger, LivesInTheToolFolderAndStartsWithTheFrameworkHeader)
{
    const TemporaryHome home;
    const auto file = AppLogger::defaultLogFile();
    EXPECT_EQ (file, home.toolFolder().getChildFile ("ZelvoAudio-log.txt"));

    {
        const AppLogger logger (file);
    }

    EXPECT_TRUE (file.loadFileAsString().startsWith (header));
}

TEST (AppLogger, LogOverTheLimitKeepsOnlyItsLastPartBeforeTheNewHeader)
{
    const TemporaryHome home;
    const auto file = AppLogger::defaultLogFile();
    ASSERT_TRUE (file.create());

    juce::String old;
    // Each line is 9 + 4 + 84 + 2 = 99 characters, so 2000 lines give 198000, above the 150000
    // asserted next.
    for (int i = 0; i < 2000; ++i)
        old << "old line " << juce::String (i).paddedLeft ('0', 4) << juce::String::repeatedString (".", 84) << "\r\n";
    ASSERT_GT (old.length(), 150000);
    ASSERT_TRUE (file.replaceWithText (old, false, false, nullptr));

    {
        const AppLogger logger (file);
    }

    const auto content = file.loadFileAsString();
    const auto headerAt = content.indexOf (header);
    ASSERT_GT (headerAt, 0);
    const auto kept = content.substring (0, headerAt);

    EXPECT_LE (kept.length(), AppLogger::maxInitialFileSize);
    // The kept part is the old log's tail starting at a line start, so it may fall short of the
    // limit by less than one 99-character line.
    EXPECT_GT (kept.length(), AppLogger::maxInitialFileSize - 100) << "trimmed to the line end after the cut";
    EXPECT_TRUE (old.endsWith (kept));
    EXPECT_TRUE (kept.contains ("old line 1999"));
    EXPECT_FALSE (kept.contains ("old line 0000"));
}

TEST (AppLogger, SmallLogIsKeptWhole)
{
    const TemporaryHome home;
    const auto file = AppLogger::defaultLogFile();
    ASSERT_TRUE (file.create());
    ASSERT_TRUE (file.replaceWithText ("earlier run\r\n", false, false, nullptr));

    {
        const AppLogger logger (file);
    }

    EXPECT_TRUE (file.loadFileAsString().startsWith ("earlier run\r\n" + header));
}

TEST (AppLogger, WriteToLogPrefixesTheTimeAndEndsWithCrLf)
{
    const TemporaryHome home;
    const auto file = AppLogger::defaultLogFile();

    {
        const AppLogger logger (file);
        writeToLog ("Trying Port: COM3");
    }

    // The text after the last CR LF is empty only when the file ends in CR LF.
    const auto lastLine = file.loadFileAsString().fromLastOccurrenceOf ("\r\n", false, false);
    EXPECT_EQ (lastLine, "") << "every entry ends in CR LF";

    juce::StringArray lines;
    lines.addLines (file.loadFileAsString());
    lines.removeEmptyStrings();
    // Day and hour may have one or two digits with no leading zero; minutes and seconds always
    // have two.
    const std::regex stamped (R"(^[1-9][0-9]? [A-Z][a-z]{2} [0-9]{4} [0-9]{1,2}:[0-9]{2}:[0-9]{2} Trying Port: COM3$)");
    EXPECT_TRUE (std::regex_match (lines[lines.size() - 1].toStdString(), stamped)) << lines[lines.size() - 1];
}

TEST (AppLogger, TimeTextHasNoLeadingZerosOnDayAndHour)
{
    // juce::Time counts months from zero, so month 2 is March and 11 is December; the last
    // argument selects local time.
    EXPECT_EQ (logTimeText (juce::Time (2024, 2, 5, 9, 7, 3, 0, true)), "5 Mar 2024 9:07:03");
    EXPECT_EQ (logTimeText (juce::Time (2023, 11, 31, 23, 59, 59, 0, true)), "31 Dec 2023 23:59:59");
}

TEST (AppLogger, WriteToLogAfterTheLoggerIsGoneWritesNothing)
{
    const TemporaryHome home;
    const auto file = AppLogger::defaultLogFile();

    {
        const AppLogger logger (file);
    }

    const auto before = file.loadFileAsString();
    writeToLog ("after the end");
    EXPECT_EQ (file.loadFileAsString(), before);
}

TEST (AppLogger, LogOverTheLimitIsTrimmedEvenWithoutLineBreaksOrWithZeroBytes)
{
    const auto limit = (size_t) AppLogger::maxInitialFileSize;

    const struct
    {
        const char* name;
        std::string old;
        std::string kept;
    } cases[] = {
        {"NoLineBreak", std::string (limit + 50000, 'x'), std::string (limit, 'x')},
        {"OnlyZeroBytes", std::string (limit * 3, '\0'), std::string (limit, '\0')},
        {"ZeroBytesBeforeTheLastLine", std::string (limit * 2, '\0') + "\r\nlast line\r\n", "\r\nlast line\r\n"},
    };

    for (const auto& c : cases)
    {
        const TemporaryHome home;
        const auto file = AppLogger::defaultLogFile();
        ASSERT_TRUE (file.create());
        ASSERT_TRUE (file.replaceWithData (c.old.data(), c.old.size()));

        {
            const AppLogger logger (file);
        }

        juce::MemoryBlock content;
        ASSERT_TRUE (file.loadFileAsData (content));
        // Compared as raw bytes in a std::string so that the zero bytes take part in the
        // comparison.
        const std::string text ((const char*) content.getData(), content.getSize());
        const auto headerAt = text.find (header.toStdString());
        ASSERT_NE (headerAt, std::string::npos) << c.name;
        EXPECT_EQ (text.substr (0, headerAt), c.kept) << c.name;
    }
}
} // namespace zelvo

namespace zelvo
{
TEST (AppLogger, ALogThatCannotBeWrittenIsNamedOnceOnStandardErrorWithItsReason)
{
    // Permissions do not stop every user (root ignores them), so these cases block the path itself.
    const struct
    {
        const char* name;
        std::function<void (const TemporaryHome&)> arrange;
        const char* reason;
    } cases[] = {
        {"folder is a file",
         [] (const TemporaryHome& home) { home.toolFolder().getParentDirectory().replaceWithText ("in the way"); },
         "Not a directory"},
        {"disk full",
         [] (const TemporaryHome& home)
         {
             home.toolFolder().createDirectory();
             // Writes to /dev/full fail with no space left, so the link lets the log open but
             // makes every write fail.
             juce::File ("/dev/full").createSymbolicLink (AppLogger::defaultLogFile(), false);
         },
         "No space left on device"},
    };

    for (const auto& c : cases)
    {
        const TemporaryHome home;
        // .config must exist so that the first case can write a plain file where the ZelvoAudio
        // folder would go.
        ASSERT_TRUE (home.folder.getChildFile (".config").createDirectory());
        c.arrange (home);
        const auto file = AppLogger::defaultLogFile();
        const auto expected = "The log file " + file.getFullPathName() + " cannot be written (" + c.reason +
                              "); the tool goes on without it";

        ::testing::internal::CaptureStderr();

        {
            const AppLogger logger (file);
            EXPECT_EQ (logger.getOpeningFailure(), expected) << c.name;
            writeToLog ("a line that has nowhere to go");
        }

        // Exactly one line on standard error, although a line was also logged after the failure.
        EXPECT_EQ (juce::String (::testing::internal::GetCapturedStderr()), expected + "\n") << c.name;
    }
}

TEST (AppLogger, AWritableLogNamesNoFailure)
{
    const TemporaryHome home;
    ::testing::internal::CaptureStderr();

    {
        const AppLogger logger (AppLogger::defaultLogFile());
        EXPECT_EQ (logger.getOpeningFailure(), "");
    }

    EXPECT_EQ (::testing::internal::GetCapturedStderr(), "");
}

TEST (AppLogger, TheLogIsTrimmedOnlyUnderTheLockBesideIt)
{
    const TemporaryHome home;
    const auto file = AppLogger::defaultLogFile();
    ASSERT_TRUE (file.create());
    EXPECT_EQ (AppLogger::lockFileFor (file), home.toolFolder().getChildFile ("ZelvoAudio-log.txt.lock"));

    const std::string old (AppLogger::maxInitialFileSize + 5000, 'x');
    ASSERT_TRUE (file.replaceWithData (old.data(), old.size()));

    // Another instance holds the lock and this one does not wait: it leaves the log long rather
    // than copy it while the other may be writing.
    {
        // The lock is already held, so the logger, given no time to wait, cannot take it.
        const ScopedFileLock otherInstance (AppLogger::lockFileFor (file), 0);
        ASSERT_TRUE (otherInstance.isLocked());
        const AppLogger logger (file, 0);
    }

    // The old content stays whole and the new header follows it.
    EXPECT_TRUE (file.loadFileAsString().startsWith (juce::String (old) + header));

    // Once the lock is free, the next start trims.
    {
        const AppLogger logger (file, 0);
    }

    EXPECT_LT (file.getSize(), (juce::int64) old.size());
}
} // namespace zelvo

namespace zelvo
{
TEST (AppLogger, ALockNotHadInTimeIsGivenUpOnceAndALongLogIsTrimmedWhileRunning)
{
    const TemporaryHome home;
    const auto file = AppLogger::defaultLogFile();
    AppLogger logger (file, 50);

    {
        // Another instance that never lets go: the first line waits once, no line after it.
        const ScopedFileLock otherInstance (AppLogger::lockFileFor (file), 0);
        ASSERT_TRUE (otherInstance.isLocked());
        const auto start = juce::Time::getMillisecondCounterHiRes();

        for (int i = 0; i < 40; ++i)
            logger.logMessage ("line " + juce::String (i));

        // Waiting 50 ms for each of the 40 lines would take 2000 ms; staying under half that shows
        // the logger stops waiting after the first timeout.
        EXPECT_LT (juce::Time::getMillisecondCounterHiRes() - start, 40 * 50 / 2);

        // No trim without the lock at once.
        logger.trimWhileRunning();
    }

    const auto text = file.loadFileAsString();
    // Equal first and last positions mean the notice about the lock appears at most once.
    EXPECT_EQ (text.indexOf ("was not free within"), text.lastIndexOf ("was not free within")) << "one line";
    // Lines are still written while the other instance holds the lock; only the waiting stops.
    EXPECT_TRUE (text.contains ("line 0\r\n") && text.contains ("line 39\r\n")) << text;
}

TEST (AppLogger, ALogThatGrewWhileRunningIsTrimmedToItsLimit)
{
    const TemporaryHome home;
    const auto file = AppLogger::defaultLogFile();
    AppLogger logger (file, 0);
    const juce::String line (juce::String::repeatedString ("y", 99));

    for (int i = 0; i < 3000; ++i)
        logger.logMessage (line);

    // 3000 lines of 99 characters each make the log more than twice the limit before the trim.
    ASSERT_GT (file.getSize(), 2 * AppLogger::maxInitialFileSize);
    logger.trimWhileRunning();
    EXPECT_LE (file.getSize(), AppLogger::maxInitialFileSize);
    // After the trim the file starts at a line break followed by a whole line, not partway through
    // one.
    EXPECT_TRUE (file.loadFileAsString().startsWith ("\r\n" + line)) << "whole lines only";
}
} // namespace zelvo

#include "report/DesktopReportFile.h"

#include "tests/TemporaryHome.h"

#include <gtest/gtest.h>

#if !JUCE_WINDOWS
#include <csignal>
#include <sys/resource.h>
#endif

namespace zelvo
{
namespace
{
juce::Time localTime (int year, int month, int day, int hour, int minute)
{
    return juce::Time (year, month - 1, day, hour, minute, 0, 0, true);
}

juce::MemoryBlock bytesOf (const juce::File& file)
{
    juce::MemoryBlock bytes;
    file.loadFileAsData (bytes);
    return bytes;
}

juce::MemoryBlock bytesOf (const char* text)
{
    return juce::MemoryBlock (text, std::strlen (text));
}

TEST (DesktopReportFile, StampIsDayMonthYearHourAndTwoDigitMinute)
{
    EXPECT_EQ (DesktopReportFile::stampFor (localTime (2024, 3, 7, 9, 5)), "7_Mar_2024_9_05");
    EXPECT_EQ (DesktopReportFile::stampFor (localTime (2023, 12, 31, 23, 59)), "31_Dec_2023_23_59");
    EXPECT_EQ (DesktopReportFile::stampFor (localTime (2025, 1, 1, 0, 0)), "1_Jan_2025_0_00");
}

TEST (DesktopReportFile, LoneLineFeedsBecomeCrLfAndNothingElseChanges)
{
    const struct
    {
        const char* in;
        const char* out;
    } cases[] = {
        {"a\nb", "a\r\nb"},     {"a\r\nb", "a\r\nb"},   {"a\rb", "a\rb"},           {"\n\n", "\r\n\r\n"},
        {"a\r\r\n", "a\r\r\n"}, {"\r\n\n", "\r\n\r\n"}, {"no breaks", "no breaks"},
    };

    for (const auto& c : cases)
        EXPECT_EQ (DesktopReportFile::withCrLf (c.in), c.out)
            << juce::String (c.in).replace ("\n", "\\n").replace ("\r", "\\r");
}

TEST (DesktopReportFile, NamesTheFileOnTheDesktop)
{
    TemporaryHome home;
    EXPECT_EQ (DesktopReportFile::fileFor (localTime (2024, 3, 7, 9, 5)),
               home.desktop().getChildFile ("ZelvoReport-7_Mar_2024_9_05.txt"));
}

TEST (DesktopReportFile, CreatesAMissingDesktopAndWritesUtf8WithoutBom)
{
    TemporaryHome home;
    const auto file = DesktopReportFile::fileFor (localTime (2024, 3, 7, 9, 5));
    ASSERT_FALSE (home.desktop().exists());

    EXPECT_TRUE (DesktopReportFile::append (file, juce::String::fromUTF8 ("\xc3\xa9\xc3\xbf\n")));
    EXPECT_EQ (bytesOf (file), bytesOf ("\xc3\xa9\xc3\xbf\r\n"));
}

TEST (DesktopReportFile, ASecondReportIsAddedAtTheEnd)
{
    TemporaryHome home;
    home.desktop().createDirectory();
    const auto file = DesktopReportFile::fileFor (localTime (2024, 3, 7, 9, 5));

    EXPECT_TRUE (DesktopReportFile::append (file, "first\n"));
    EXPECT_TRUE (DesktopReportFile::append (file, "second\r\n"));
    EXPECT_EQ (bytesOf (file), bytesOf ("first\r\nsecond\r\n"));
}

TEST (DesktopReportFile, FailsWhenTheFileCannotBeWritten)
{
    TemporaryHome home;
    const auto name = "ZelvoReport-7_Mar_2024_9_05.txt";

    // Permissions do not stop every user (root ignores them), so these cases block the path itself.
    const struct
    {
        const char* name;
        std::function<void()> arrange;
    } cases[] = {
        {"desktop is a file", [&] { home.desktop().replaceWithText ("x"); }},
        {"report name taken by a folder", [&] { home.desktop().getChildFile (name).createDirectory(); }},
        {"device full",
         [&]
         {
             home.desktop().createDirectory();
             juce::File ("/dev/full").createSymbolicLink (home.desktop().getChildFile (name), false);
         }},
    };

    for (const auto& c : cases)
    {
        home.desktop().deleteRecursively();
        c.arrange();
        EXPECT_FALSE (DesktopReportFile::append (home.desktop().getChildFile (name), "report\n")) << c.name;
    }

    EXPECT_FALSE (DesktopReportFile::append (juce::File(), "report\n"));
}

#if !JUCE_WINDOWS
/** While it lives, no file this process writes may grow past the given size: a write that
    would is cut short and the next one fails, as on a disk that fills up. */
class FileSizeLimit final
{
public:
    explicit FileSizeLimit (juce::int64 bytes)
    {
        getrlimit (RLIMIT_FSIZE, &before);
        // The signal would end the process; a failing write is what the test is after.
        previousHandler = std::signal (SIGXFSZ, SIG_IGN);
        rlimit limit = before;
        limit.rlim_cur = (rlim_t) bytes;
        setrlimit (RLIMIT_FSIZE, &limit);
    }

    ~FileSizeLimit()
    {
        setrlimit (RLIMIT_FSIZE, &before);
        std::signal (SIGXFSZ, previousHandler);
    }

private:
    rlimit before{};
    void (*previousHandler) (int) = SIG_DFL;
};

TEST (DesktopReportFile, AWriteThatFailsHalfWayLeavesNoPartOfTheReport)
{
    TemporaryHome home;
    home.desktop().createDirectory();
    const auto file = DesktopReportFile::fileFor (localTime (2024, 3, 7, 9, 5));
    const auto longReport = juce::String::repeatedString ("Device 1\n", 4000);

    // Alone on the desktop: the file it would have started is not there afterwards.
    {
        const FileSizeLimit limit (1000);
        EXPECT_FALSE (DesktopReportFile::append (file, longReport));
    }

    EXPECT_FALSE (file.exists()) << file.getSize() << " bytes left";

    // A second report of the same minute: the first stays exactly as it was.
    ASSERT_TRUE (DesktopReportFile::append (file, "first\n"));

    {
        const FileSizeLimit limit (file.getSize() + 1000);
        EXPECT_FALSE (DesktopReportFile::append (file, longReport));
    }

    EXPECT_EQ (bytesOf (file), bytesOf ("first\r\n"));
}
#endif
} // namespace
} // namespace zelvo

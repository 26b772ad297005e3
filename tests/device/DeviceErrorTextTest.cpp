/*
 * Drives printDeviceError against a mocked getError that copies a scripted text into the offered
 * buffer and returns a scripted length, then compares the console lines. The cases cover an empty
 * and a negative length, an exact length, a length beyond the 1024-byte buffer, a zero byte inside
 * the text, and bytes that are not UTF-8.
 */
#include "device/DeviceErrorText.h"
#include "DeviceTestSession.h"

#include <gtest/gtest.h>

#include <string>

namespace zelvo
{
using ::testing::_;

namespace
{
struct ErrorCase
{
    const char* name;
    std::string libraryText; // what the library copies into the buffer (at most its size)
    // The value getError returns, which may differ from the bytes copied, as in the Negative and
    // OverLong cases.
    int reportedLength;
    juce::StringArray expectedLines;
};

class DeviceErrorTextTest : public ::testing::TestWithParam<ErrorCase>
{
protected:
    DeviceTestSession test;
    MockDeviceLibrary& library = test.library;
    CapturedConsole& console = test.console;
    VirtualClock& clock = test.clock;
    ChainSession& session = test.session;
};

std::string repeated (char c, size_t n)
{
    return std::string (n, c);
}
} // namespace

TEST_P (DeviceErrorTextTest, WritesTheLibraryTextAsDesigned)
{
    const auto& errorCase = GetParam();
    int capacity = 0;

    EXPECT_CALL (library, getError (_, _, _))
        .WillOnce (
            [&] (InterfaceHandle, char* buffer, int size)
            {
                capacity = size;
                std::memcpy (buffer, errorCase.libraryText.data(),
                             std::min ((size_t) size, errorCase.libraryText.size()));
                return errorCase.reportedLength;
            });

    printDeviceError (session);

    // The OverLong case relies on the buffer being exactly 1024 bytes.
    EXPECT_EQ (capacity, 1024);
    EXPECT_EQ (console.getLines(), errorCase.expectedLines);
}

// In ZeroByteInside the reported length is 12, but the printed text stops at the zero byte,
// leaving "Port". In OverLong the reported 1500 exceeds the buffer, so a warning line with that
// number precedes the 1024 characters that fit.
INSTANTIATE_TEST_SUITE_P (
    Cases, DeviceErrorTextTest,
    ::testing::Values (
        ErrorCase{"Nothing", "", 0, {}}, ErrorCase{"Negative", "stale", -1, {}},
        ErrorCase{"ExactLength",
                  "Timeout on COM3 while waiting for ACK",
                  37,
                  {"DLL Error: Timeout on COM3 while waiting for ACK"}},
        ErrorCase{"OverLong",
                  repeated ('x', 1024),
                  1500,
                  {"Error message too long, needs 1500chars", "DLL Error: " + juce::String (repeated ('x', 1024))}},
        ErrorCase{"ZeroByteInside", std::string ("Port\0garbage", 12), 12, {"DLL Error: Port"}},
        ErrorCase{"Latin1",
                  "Fehler \xe4\xf6\xfc",
                  10,
                  {"DLL Error: Fehler " + juce::String (juce::CharPointer_UTF8 ("\xc3\xa4\xc3\xb6\xc3\xbc"))}}),
    [] (const auto& testInfo) { return std::string (testInfo.param.name); });
} // namespace zelvo

/*
 * Tests a simulated device library, built as a shared object, against the SharedDeviceLibrary
 * loader. One test lists the library's dynamic symbols with nm and compares them with the expected
 * ZelvoAudio_ functions plus two ZelvoSim_ exports. Another checks the loader's error text for a
 * missing file and for a library that lacks a function. The last two tests write a JSON scenario
 * into a temporary folder and point ZELVO_SIM_SCENARIO at it before loading. They then call
 * through the loaded library and read back the call log that the scenario names.
 */
#include "SimTestHelpers.h"

#include "device/SharedDeviceLibrary.h"
#include "tests/ScopedEnvironmentVariable.h"

namespace zelvo
{
namespace
{
// Returns an empty string when the process cannot start, which the caller reports as nm giving
// nothing.
juce::String runAndRead (const juce::StringArray& command)
{
    juce::ChildProcess process;

    if (!process.start (command))
        return {};

    return process.readAllProcessOutput();
}

// Every ZelvoAudio_ function the loader needs; the symbol test adds the two simulator-only exports
// to this list.
const juce::StringArray libraryFunctions{"ZelvoAudio_GetHandle",
                                         "ZelvoAudio_DeleteHandle",
                                         "ZelvoAudio_Revision",
                                         "ZelvoAudio_GetError",
                                         "ZelvoAudio_GetSerialPortPathsTotal",
                                         "ZelvoAudio_GetSerialPortName",
                                         "ZelvoAudio_SetSerialPortIndex",
                                         "ZelvoAudio_GetNumDevices",
                                         "ZelvoAudio_RefreshData",
                                         "ZelvoAudio_GetDeviceProperties",
                                         "ZelvoAudio_GetPowerStatus",
                                         "ZelvoAudio_SetPower",
                                         "ZelvoAudio_GetReport",
                                         "ZelvoAudio_UploadHEXStart",
                                         "ZelvoAudio_UploadHEXPart",
                                         "ZelvoAudio_UploadHEXEnd",
                                         "ZelvoAudio_UploadLDRStart",
                                         "ZelvoAudio_UploadLDRPart",
                                         "ZelvoAudio_UploadLDREnd"};
} // namespace

TEST (SimulatedLibrary, ExportsExactlyTheLibraryFunctions)
{
    const auto symbols = runAndRead ({"nm", "-D", "--defined-only", ZELVO_SIM_LIBRARY});
    ASSERT_TRUE (symbols.isNotEmpty()) << "nm gave nothing";

    juce::StringArray functions;

    for (const auto& line : juce::StringArray::fromLines (symbols))
    {
        // A defined symbol line reads as address, type letter and name, for example
        // "0000000000001130 T ZelvoAudio_GetHandle", which splits into three tokens.
        const auto fields = juce::StringArray::fromTokens (line, " ", {});

        // Type T marks a symbol in the text section, so data symbols and lines of other shapes are
        // skipped.
        if (fields.size() == 3 && fields[1] == "T")
            functions.add (fields[2]);
    }

    auto expected = libraryFunctions;
    expected.add ("ZelvoSim_IsSimulated");
    expected.add ("ZelvoSim_VirtualClockWait");
    // Both lists are sorted case-sensitively so that nm's output order does not matter; the
    // element-wise compare still fails on any extra, missing or duplicated name.
    functions.sort (false);
    expected.sort (false);
    EXPECT_EQ (functions, expected) << symbols;
}

TEST (SimulatedLibrary, LoaderNamesAMissingFileAndAMissingFunction)
{
    // A sibling path in the library's own folder, so only the file name is missing.
    const auto missing = juce::File (ZELVO_SIM_LIBRARY).getSiblingFile ("libNoSuchLibrary.so");
    const auto notFound = SharedDeviceLibrary::load (missing);
    EXPECT_EQ (notFound.library, nullptr);
    EXPECT_EQ (notFound.error, "Device library not found: " + missing.getFullPathName());

    const auto incomplete = SharedDeviceLibrary::load (juce::File (ZELVO_INCOMPLETE_LIBRARY));
    EXPECT_EQ (incomplete.library, nullptr);
    EXPECT_EQ (incomplete.error, "Device library " + juce::String (ZELVO_INCOMPLETE_LIBRARY) +
                                     " lacks the function ZelvoAudio_UploadLDREnd");
}

TEST (SimulatedLibrary, DrivenThroughTheToolsLoader)
{
    const TempFolder folder;
    const auto scenario = folder.file.getChildFile ("chain.json");
    // The scenario's fault makes the third UploadHEXPart call fail with result 7 and the given
    // error text. The two parts at 111 and 112 are calls one and two, so the part at 123 is the
    // third.
    ASSERT_TRUE (scenario.replaceWithText (R"({
      "ports": ["COM1", "COM3"], "chainPort": "COM3", "bootRefreshes": 0, "callLog": "calls.log",
      "devices": [ { "deviceId": 5, "appVersion": "3.8" }, { "deviceId": 131, "appVersion": "4.8" } ],
      "faults": [ { "call": "UploadHEXPart", "nth": 3, "result": 7, "error": "Timeout on COM3" } ]
    })"));
    // Set before load and kept for the whole test, so the library reads this scenario.
    const ScopedEnvironmentVariable scenarioVariable ("ZELVO_SIM_SCENARIO", scenario.getFullPathName());

    auto loaded = SharedDeviceLibrary::load (juce::File (ZELVO_SIM_LIBRARY));
    ASSERT_NE (loaded.library, nullptr) << loaded.error;
    auto& library = *loaded.library;
    EXPECT_TRUE (library.isSimulated());

    auto* handle = library.getHandle();
    ASSERT_NE (handle, nullptr);
    ASSERT_EQ (library.getSerialPortPathsTotal (handle), 2);
    char name[1024] = {};
    EXPECT_EQ (library.getSerialPortName (handle, 1, name, 1024), 0);
    EXPECT_STREQ (name, "COM3");
    // Unlike the other calls, which expect 0, this one is expected to return nonzero.
    EXPECT_NE (library.setSerialPortIndex (handle, 1), 0);

    int count = 0, value = 0;
    EXPECT_EQ (library.getNumDevices (handle, &count), 0);
    EXPECT_EQ (count, 2);
    // Device index 1 is the second scenario device, with appVersion "4.8"; component 1 reads the
    // part after the dot, 8.
    EXPECT_EQ (library.getDeviceProperties (handle, 1, codeOf (DeviceProperty::AppVersion), 1, &value), 0);
    EXPECT_EQ (value, 8);

    // The 20-byte image is sent as 8 bytes and then the remaining 12, and the version it carries
    // becomes 4.9 on device 1.
    const juce::String image ("ZELVO_FW_VERSION=4.9");
    const auto* bytes = reinterpret_cast<const unsigned char*> (image.toRawUTF8());
    ASSERT_EQ (library.uploadHexStart (handle, 1, 0), 0);
    ASSERT_EQ (library.uploadHexPart (handle, bytes, 8, 0), 0);
    ASSERT_EQ (library.uploadHexPart (handle, bytes + 8, image.length() - 8, 0), 0);
    ASSERT_EQ (library.uploadHexEnd (handle, 0), 0);
    // The new version is read back only after this refresh.
    EXPECT_EQ (library.refreshData (handle, 0), 0);
    EXPECT_EQ (library.getDeviceProperties (handle, 1, codeOf (DeviceProperty::AppVersion), 0, &value), 0);
    EXPECT_EQ (value, 4);
    EXPECT_EQ (library.getDeviceProperties (handle, 1, codeOf (DeviceProperty::AppVersion), 1, &value), 0);
    EXPECT_EQ (value, 9);
    EXPECT_EQ (library.getDeviceProperties (handle, 1, codeOf (DeviceProperty::DeviceId), 0, &value), 0);
    EXPECT_EQ (value, 3);

    ASSERT_EQ (library.uploadHexStart (handle, 1, 0), 0);
    EXPECT_EQ (library.uploadHexPart (handle, bytes, 8, 0), 7);
    char error[1024] = {};
    // The result 15 is the length of "Timeout on COM3".
    EXPECT_EQ (library.getError (handle, error, 1024), 15);
    EXPECT_STREQ (error, "Timeout on COM3");
    EXPECT_EQ (library.deleteHandle (handle), 0);

    juce::StringArray log;
    // The log file, named relatively in the scenario, is written into the scenario's folder. Each
    // line reads as call, arguments and result.
    log.addLines (folder.file.getChildFile ("calls.log").loadFileAsString());
    log.removeEmptyStrings();
    EXPECT_EQ (log[0], "GetHandle() -> 1");
    EXPECT_EQ (log[log.size() - 2], "GetError(1024) -> 15");
    EXPECT_EQ (log[log.size() - 1], "DeleteHandle() -> 0");
}

// The tool's virtual clock reaches the chain through the same loader: its wait is a line of the
// call log among the calls.
TEST (SimulatedLibrary, AVirtualClockWaitReachesTheChainThroughTheToolsLoader)
{
    const TempFolder folder;
    const auto scenario = folder.file.getChildFile ("chain.json");
    // logClockWaits makes virtual clock waits appear as log lines.
    ASSERT_TRUE (scenario.replaceWithText (R"({ "callLog": "calls.log", "logClockWaits": true })"));
    const ScopedEnvironmentVariable scenarioVariable ("ZELVO_SIM_SCENARIO", scenario.getFullPathName());

    auto loaded = SharedDeviceLibrary::load (juce::File (ZELVO_SIM_LIBRARY));
    ASSERT_NE (loaded.library, nullptr) << loaded.error;
    EXPECT_EQ (loaded.library->revision(), 17);
    loaded.library->virtualClockWait (2000);

    // The exact compare also shows that loading the library writes no log lines, and that calls
    // are logged in the order they are made.
    EXPECT_EQ (folder.file.getChildFile ("calls.log").loadFileAsString(), "Revision() -> 17\nClockWait(2000) -> 0\n");
}
} // namespace zelvo

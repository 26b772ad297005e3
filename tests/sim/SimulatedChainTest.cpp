/*
 * Tests SimulatedChain through the same calls the device library exports: port listing and
 * selection, device counts, property reads, power status, HEX and LDR uploads, injected faults and
 * held calls, the error and report buffers, the state file, the call log, overlapping calls and
 * virtual clock waits. Most tests build a ChainUnderTest from twoDevices, select COM3 and act on
 * device 1, the one with every version set. Tests that flash build a fresh chain for each case, so
 * one flash cannot leak into the next. Most calls return 0 on success, while SetSerialPortIndex
 * returns 1 and GetError returns a length.
 */
#include "SimTestHelpers.h"
#include "tests/WaitUntilWritten.h"

#include <cstring>
#include <thread>

namespace zelvo
{
namespace
{
// COM1 is listed but cannot be opened, COM3 carries the chain and COM4 opens onto no devices.
// Device 1 (id 196) sets every version, six issues and a power status of -2 while off;
// bootRefreshes 0 makes flashes readable at once.
const char* const twoDevices = R"({
  "ports": ["COM1", "COM3", "COM4"], "chainPort": "COM3", "unopenablePorts": ["COM1"], "bootRefreshes": 0,
  "devices": [
    { "deviceId": 5, "platformVersion": "1.0", "appVersion": "3.8", "serialNumber": 1001 },
    { "deviceId": 196, "appVersion": "4.8", "picBootloaderVersion": "1.1", "dspAppVersion": "5.1",
      "dspBootloaderVersion": "1.2", "lmxAppVersion": "0.9", "primarySmpsAppVersion": "2.0",
      "primarySmpsBootloaderVersion": "1.3", "secondarySmpsVersion": "2.4", "serialNumber": 2001,
      "issues": 6, "powerStatusWhenOff": -2 }
  ]
})";
} // namespace

TEST (SimulatedChain, SelectsOnlyListedOpenablePorts)
{
    ChainUnderTest t (twoDevices);
    // All three listed ports count, the unopenable one too.
    ASSERT_EQ (t.chain.getSerialPortPathsTotal (t.handle), 3);

    // Indexes -1 and 3 lie outside the list and give no name and result 0; COM1 gives its name but
    // cannot be selected; SetSerialPortIndex returns 1 on success.
    const struct
    {
        int index;
        int result;
        const char* name;
    } cases[] = {{-1, 0, ""}, {0, 0, "COM1"}, {1, 1, "COM3"}, {2, 1, "COM4"}, {3, 0, ""}};

    for (const auto& c : cases)
    {
        char name[16];
        // Filling with 'x' shows whether a terminator was written; an index out of range must
        // still leave an empty string.
        std::memset (name, 'x', sizeof (name));
        const auto nameResult = t.chain.getSerialPortName (t.handle, c.index, name, (int) sizeof (name));
        EXPECT_EQ (nameResult, *c.name == 0 ? 1 : 0) << c.index;
        EXPECT_STREQ (name, c.name) << c.index;
        EXPECT_EQ (t.chain.setSerialPortIndex (t.handle, c.index), c.result) << c.index;
    }

    // The error is that of the last refused selection, index 3.
    EXPECT_EQ (t.error(), "No serial port with index 3");
}

TEST (SimulatedChain, CountsDevicesOnlyOnTheChainPort)
{
    ChainUnderTest t (twoDevices);
    int count = -1;

    EXPECT_EQ (t.chain.getNumDevices (t.handle, &count), 0);
    // Before any selection the call succeeds and reports zero devices.
    EXPECT_EQ (count, 0) << "nothing selected yet";

    t.select ("COM3");
    EXPECT_EQ (t.chain.getNumDevices (t.handle, &count), 0);
    EXPECT_EQ (count, 2);

    EXPECT_EQ (t.chain.setSerialPortIndex (t.handle, 0), 0) << "COM1 cannot be opened";
    EXPECT_EQ (t.chain.getNumDevices (t.handle, &count), 0);
    EXPECT_EQ (count, 2) << "a failed selection keeps the port that was open";

    t.select ("COM4");
    EXPECT_EQ (t.chain.getNumDevices (t.handle, &count), 0);
    EXPECT_EQ (count, 0);
    // COM4 has no devices, so position 0 is refused.
    EXPECT_NE (t.chain.getDeviceProperties (t.handle, 0, codeOf (DeviceProperty::DeviceId), 0, &count), 0);
}

// Device 1 sets every version except PlatformVersion, which reads 0.0, while device 0 sets
// PlatformVersion 1.0.
TEST (SimulatedChain, ReadsEveryPropertyBySubIndex)
{
    ChainUnderTest t (twoDevices);
    t.select ("COM3");

    const struct
    {
        int property;
        SimVersion expected;
    } versions[] = {{codeOf (DeviceProperty::AppVersion), {4, 8}},
                    {codeOf (DeviceProperty::PicBootloaderVersion), {1, 1}},
                    {codeOf (DeviceProperty::DspAppVersion), {5, 1}},
                    {codeOf (DeviceProperty::DspBootloaderVersion), {1, 2}},
                    {codeOf (DeviceProperty::LmxAppVersion), {0, 9}},
                    {codeOf (DeviceProperty::PrimarySmpsAppVersion), {2, 0}},
                    {codeOf (DeviceProperty::PrimarySmpsBootloaderVersion), {1, 3}},
                    {codeOf (DeviceProperty::SecondarySmpsVersion), {2, 4}},
                    {codeOf (DeviceProperty::PlatformVersion), {0, 0}}};

    for (const auto& v : versions)
        EXPECT_EQ (t.version (1, v.property), v.expected) << v.property;

    EXPECT_EQ (t.version (0, codeOf (DeviceProperty::PlatformVersion)), (SimVersion{1, 0}));
    EXPECT_EQ (t.property (1, codeOf (DeviceProperty::DeviceId)), 196);
    EXPECT_EQ (t.property (1, codeOf (DeviceProperty::SerialNumber)), 2001);
    EXPECT_EQ (t.property (1, codeOf (DeviceProperty::Issues)), 6);
}

// Codes 9 and 14 name no property; versions take sub-index 0 or 1, while DeviceId, code 0, takes
// only 0. Positions count from 0, so 2 and -1 lie outside the two devices.
TEST (SimulatedChain, RefusesPropertyReadsThatNameNothing)
{
    ChainUnderTest t (twoDevices);
    t.select ("COM3");

    const struct
    {
        int device, property, subIndex;
        const char* error;
    } cases[] = {{2, codeOf (DeviceProperty::AppVersion), 0, "No device at position 2 on the selected port"},
                 {-1, codeOf (DeviceProperty::AppVersion), 0, "No device at position -1 on the selected port"},
                 {1, 9, 0, "Unknown property 9"},
                 {1, 14, 0, "Unknown property 14"},
                 {1, codeOf (DeviceProperty::AppVersion), 2, "Sub-index 2 is not valid for property 2"},
                 {1, codeOf (DeviceProperty::DeviceId), 1, "Sub-index 1 is not valid for property 0"}};

    for (const auto& c : cases)
    {
        int value = 12345;
        EXPECT_NE (t.chain.getDeviceProperties (t.handle, c.device, c.property, c.subIndex, &value), 0);
        // A refused read leaves the caller's value untouched.
        EXPECT_EQ (value, 12345);
        EXPECT_EQ (t.error(), c.error);
    }
}

TEST (SimulatedChain, PowerStatusFollowsTheLastFetch)
{
    ChainUnderTest t (twoDevices);
    t.select ("COM3");
    int status = 0;

    // PowerStatus is readable only after a GetPowerStatus fetch.
    EXPECT_NE (t.chain.getDeviceProperties (t.handle, 1, codeOf (DeviceProperty::PowerStatus), 0, &status), 0);
    EXPECT_EQ (t.error(), "PowerStatus read before GetPowerStatus");

    ASSERT_EQ (t.chain.getPowerStatus (t.handle), 0);
    // With the speakers off, the controller reads 0 and device 1 reads its powerStatusWhenOff, -2.
    EXPECT_EQ (t.property (0, codeOf (DeviceProperty::PowerStatus)), 0);
    EXPECT_EQ (t.property (1, codeOf (DeviceProperty::PowerStatus)), -2);

    EXPECT_EQ (t.chain.setPower (t.handle, 0, 1), 0);
    EXPECT_TRUE (t.chain.speakersPowered());
    EXPECT_EQ (t.property (1, codeOf (DeviceProperty::PowerStatus)), -2)
        << "still the status fetched before switching on";

    ASSERT_EQ (t.chain.getPowerStatus (t.handle), 0);
    // The new fetch sees the speakers on, and both devices read 1.
    EXPECT_EQ (t.property (0, codeOf (DeviceProperty::PowerStatus)), 1);
    EXPECT_EQ (t.property (1, codeOf (DeviceProperty::PowerStatus)), 1);
}

// Components 0 to 5 each flash one version, and 4 and 5 both flash SecondarySmpsVersion.
TEST (SimulatedChain, HexUploadFlashesTheVersionOfItsTarget)
{
    const struct
    {
        int component, property;
    } cases[] = {{0, codeOf (DeviceProperty::AppVersion)},
                 {1, codeOf (DeviceProperty::LmxAppVersion)},
                 {2, codeOf (DeviceProperty::PrimarySmpsAppVersion)},
                 {3, codeOf (DeviceProperty::PrimarySmpsBootloaderVersion)},
                 {4, codeOf (DeviceProperty::SecondarySmpsVersion)},
                 {5, codeOf (DeviceProperty::SecondarySmpsVersion)}};

    for (const auto& c : cases)
    {
        ChainUnderTest t (twoDevices);
        t.select ("COM3");
        // A copy of every version before the flash, to check that only the target's version
        // changes.
        const auto before = t.chain.deviceAt (1).versions;

        // The marker is split over two parts: the device reads the stream, not single parts.
        ASSERT_EQ (t.sendHex (1, c.component, {"<<ZELVO_FW_", "VERSION=7.12>>"}), 0) << c.component;

        EXPECT_EQ (t.version (1, c.property), (SimVersion{7, 12})) << c.component;
        // The received stream is the parts joined in order.
        EXPECT_EQ (t.chain.lastReceivedStream().toString(), "<<ZELVO_FW_VERSION=7.12>>");

        for (const auto& [property, version] : before)
        {
            if (property != c.property)
            {
                EXPECT_EQ (t.version (1, property), version) << c.component << " must leave " << property;
            }
        }
    }
}

// Address 0x10000 flashes AppVersion on device 0 but DspAppVersion on device 1, and 0x0 flashes
// the DSP bootloader; at 0x20000 no version is expected to change.
TEST (SimulatedChain, LdrUploadFlashesTheVersionOfItsStartAddress)
{
    const struct
    {
        int device, address, property;
    } cases[] = {{0, 0x10000, codeOf (DeviceProperty::AppVersion)},
                 {1, 0x10000, codeOf (DeviceProperty::DspAppVersion)},
                 {1, 0x0, codeOf (DeviceProperty::DspBootloaderVersion)},
                 {1, 0x20000, 0}};

    for (const auto& c : cases)
    {
        ChainUnderTest t (twoDevices);
        t.select ("COM3");
        const auto before = t.chain.deviceAt (c.device).versions;

        // The marker may sit anywhere in the bytes, between other text.
        ASSERT_EQ (t.sendLdr (c.device, c.address, "LDR ZELVO_FW_VERSION=9.3 padding"), 0) << c.address;

        for (const auto& [property, version] : before)
            EXPECT_EQ (t.version (c.device, property), (property == c.property ? SimVersion{9, 3} : version))
                << "address " << c.address << ", property " << property;
    }
}

TEST (SimulatedChain, FlashWithoutVersionTextKeepsTheOldVersion)
{
    ChainUnderTest t (twoDevices);
    t.select ("COM3");

    // The first part has no marker, "x.1" has no number before the dot, and the LDR marker "5"
    // lacks a minor; both uploads still succeed.
    ASSERT_EQ (t.sendHex (1, 0, {"no marker here", "ZELVO_FW_VERSION=x.1"}), 0);
    ASSERT_EQ (t.sendLdr (1, 0x10000, "ZELVO_FW_VERSION=5"), 0);

    EXPECT_EQ (t.version (1, codeOf (DeviceProperty::AppVersion)), (SimVersion{4, 8}));
    EXPECT_EQ (t.version (1, codeOf (DeviceProperty::DspAppVersion)), (SimVersion{5, 1}));
}

// Device 1 starts with id 196, that is 0xC4. Flashing the PIC app clears 0x80 (0xC4 becomes 0x44)
// and flashing the DSP application clears 0x40 (giving 0x84), while the LMX app, DSP bootloader
// and DSP filters leave the id as it was.
TEST (SimulatedChain, FlashingClearsOnlyTheImageFlagOfItsProcessor)
{
    const struct
    {
        const char* what;
        bool hex;
        int target; // HEX component or LDR start address
        int deviceIdAfter;
    } cases[] = {{"PIC app", true, 0, 0x44},
                 {"LMX app", true, 1, 0xC4},
                 {"DSP application", false, 0x10000, 0x84},
                 {"DSP bootloader", false, 0x0, 0xC4},
                 {"DSP filters", false, 0x20000, 0xC4}};

    for (const auto& c : cases)
    {
        ChainUnderTest t (twoDevices);
        t.select ("COM3");
        // One byte with no marker is enough: the id changes whether or not a version is found.
        ASSERT_EQ (c.hex ? t.sendHex (1, c.target, {"x"}) : t.sendLdr (1, c.target, "x"), 0) << c.what;
        EXPECT_EQ (t.property (1, codeOf (DeviceProperty::DeviceId)), c.deviceIdAfter) << c.what;
    }
}

TEST (SimulatedChain, FlashedVersionReadsZeroUntilTheDeviceHasBooted)
{
    // With bootRefreshes 2, the flashed processor reads 0.0 until two RefreshData calls have
    // passed.
    ChainUnderTest t (juce::String (twoDevices).replace ("\"bootRefreshes\": 0", "\"bootRefreshes\": 2"));
    t.select ("COM3");
    ASSERT_EQ (t.sendHex (1, 0, {"ZELVO_FW_VERSION=4.9"}), 0);

    EXPECT_EQ (t.version (1, codeOf (DeviceProperty::AppVersion)), (SimVersion{0, 0}));
    EXPECT_EQ (t.version (1, codeOf (DeviceProperty::DspAppVersion)), (SimVersion{5, 1}))
        << "only the flashed processor reboots";
    EXPECT_EQ (t.chain.refreshData (t.handle, 0), 0);
    EXPECT_EQ (t.version (1, codeOf (DeviceProperty::AppVersion)), (SimVersion{0, 0}));
    EXPECT_EQ (t.chain.refreshData (t.handle, 0), 0);
    EXPECT_EQ (t.version (1, codeOf (DeviceProperty::AppVersion)), (SimVersion{4, 9}));
}

TEST (SimulatedChain, FlashedVersionReadsZeroForItsBootReads)
{
    // The replace drops bootRefreshes and sets bootReads 2: the flashed version reads 0.0 for its
    // next two AppVersion reads, and the third gives 4.9.
    ChainUnderTest t (juce::String (twoDevices).replace ("\"bootRefreshes\": 0", "\"bootReads\": 2"));
    t.select ("COM3");
    // A read before any flash is not counted.
    EXPECT_EQ (t.version (1, codeOf (DeviceProperty::AppVersion)), (SimVersion{4, 8})) << "nothing flashed yet";
    ASSERT_EQ (t.sendHex (1, 0, {"ZELVO_FW_VERSION=4.9"}), 0);

    EXPECT_EQ (t.version (1, codeOf (DeviceProperty::DspAppVersion)), (SimVersion{5, 1}))
        << "only the flashed processor reboots";
    EXPECT_EQ (t.version (1, codeOf (DeviceProperty::AppVersion)), (SimVersion{0, 0}));
    EXPECT_EQ (t.chain.refreshData (t.handle, 0), 0) << "counted in reads, not refreshes";
    EXPECT_EQ (t.version (1, codeOf (DeviceProperty::AppVersion)), (SimVersion{0, 0}));
    EXPECT_EQ (t.version (1, codeOf (DeviceProperty::AppVersion)), (SimVersion{4, 9}));
}

TEST (SimulatedChain, TheControllersRestartSetsHowManyDevicesAnswer)
{
    // The inserted device (id 3) takes position 1, so the id-196 device moves to position 2.
    const juce::String threeDevices =
        juce::String (twoDevices)
            .replace (R"("serialNumber": 1001 },)",
                      R"("serialNumber": 1001 }, { "deviceId": 3, "appVersion": "4.8" },)");

    const struct
    {
        const char* what;
        int device, address; // the flash
        int countAfter;
    } cases[] = {
        {"the controller's application", 0, 0x10000, 1},
        {"a loudspeaker's DSP application", 1, 0x10000, 3},
        {"the controller at another address", 0, 0x0, 3},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // With devicesAfterControllerRestart 1, only the flash of the controller's application
        // (device 0 at 0x10000) leaves a single device answering; the other two flashes leave
        // three.
        ChainUnderTest t (threeDevices.replace ("\"bootRefreshes\": 0", "\"devicesAfterControllerRestart\": 1"));
        t.select ("COM3");
        ASSERT_EQ (t.sendLdr (c.device, c.address, "ZELVO_FW_VERSION=3.9"), 0);

        int count = -1;
        EXPECT_EQ (t.chain.getNumDevices (t.handle, &count), 0);
        EXPECT_EQ (count, c.countAfter);

        int value = -1;
        // Position 2 is refused exactly when fewer than three devices answer.
        EXPECT_EQ (t.chain.getDeviceProperties (t.handle, 2, codeOf (DeviceProperty::DeviceId), 0, &value) != 0,
                   c.countAfter < 3);
    }

    // Without the key the chain comes back whole.
    ChainUnderTest whole (threeDevices);
    whole.select ("COM3");
    ASSERT_EQ (whole.sendLdr (0, 0x10000, "ZELVO_FW_VERSION=3.9"), 0);
    int count = -1;
    EXPECT_EQ (whole.chain.getNumDevices (whole.handle, &count), 0);
    EXPECT_EQ (count, 3);
}

TEST (SimulatedChain, RefusesUploadCallsOutOfOrder)
{
    using Step = std::function<int (ChainUnderTest&)>;
    // Captured by reference by the Part steps, and alive for the whole loop.
    const unsigned char bytes[4] = {1, 2, 3, 4};

    // An open LDR upload does not satisfy UploadHEXEnd, HEX targets stop below 6, and LDR Part and
    // End are checked against the length announced at Start.
    const struct
    {
        const char* what;
        Step setup, step;
        const char* error;
    } cases[] = {
        {"HEX part before start", [] (auto&) { return 0; },
         [&] (auto& t) { return t.chain.uploadHexPart (t.handle, bytes, 4, 0); },
         "UploadHEXPart without an open HEX upload (call UploadHEXStart first)"},
        {"HEX end without start", [] (auto&) { return 0; }, [] (auto& t) { return t.chain.uploadHexEnd (t.handle, 0); },
         "UploadHEXEnd without an open upload (call the matching Start first)"},
        {"HEX part for another target", [] (auto& t) { return t.chain.uploadHexStart (t.handle, 1, 0); },
         [&] (auto& t) { return t.chain.uploadHexPart (t.handle, bytes, 4, 1); },
         "UploadHEXPart for target 1 while target 0 is open"},
        {"HEX end after an LDR start", [] (auto& t) { return t.chain.uploadLdrStart (t.handle, 1, 4, 0); },
         [] (auto& t) { return t.chain.uploadHexEnd (t.handle, 0); },
         "UploadHEXEnd without an open upload (call the matching Start first)"},
        {"HEX start for an unknown target", [] (auto&) { return 0; },
         [] (auto& t) { return t.chain.uploadHexStart (t.handle, 1, 6); }, "Unknown HEX upload target 6"},
        {"LDR part before start", [] (auto&) { return 0; },
         [&] (auto& t) { return t.chain.uploadLdrPart (t.handle, bytes, 4); },
         "UploadLDRPart without an open LDR upload (call UploadLDRStart first)"},
        {"LDR end without start", [] (auto&) { return 0; }, [] (auto& t) { return t.chain.uploadLdrEnd (t.handle); },
         "UploadLDREnd without an open upload (call the matching Start first)"},
        {"LDR start at an unknown address", [] (auto&) { return 0; },
         [] (auto& t) { return t.chain.uploadLdrStart (t.handle, 1, 64, 0x30000); },
         "Unknown LDR start address 0x30000"},
        {"LDR part beyond the announced length", [] (auto& t) { return t.chain.uploadLdrStart (t.handle, 1, 3, 0); },
         [&] (auto& t) { return t.chain.uploadLdrPart (t.handle, bytes, 4); },
         "UploadLDRPart: more bytes than the 3 announced"},
        {"LDR end before all bytes", [] (auto& t) { return t.chain.uploadLdrStart (t.handle, 1, 64, 0); },
         [] (auto& t) { return t.chain.uploadLdrEnd (t.handle); }, "UploadLDREnd after 0 of 64 announced bytes"},
        {"upload to a missing device", [] (auto&) { return 0; },
         [] (auto& t) { return t.chain.uploadHexStart (t.handle, 2, 0); },
         "No device at position 2 on the selected port"},
    };

    for (const auto& c : cases)
    {
        ChainUnderTest t (twoDevices);
        t.select ("COM3");
        ASSERT_EQ (c.setup (t), 0) << c.what;
        EXPECT_NE (c.step (t), 0) << c.what;
        EXPECT_EQ (t.error(), c.error) << c.what;
        // No refused step may flash: device 1's AppVersion stays 4.8.
        EXPECT_EQ (t.chain.deviceAt (1).versions.at (codeOf (DeviceProperty::AppVersion)), (SimVersion{4, 8}))
            << c.what;
    }
}

TEST (SimulatedChain, FaultHitsTheNthCallOfItsFunctionOnly)
{
    // The second fault names its call with the ZelvoAudio_ prefix, and both spellings are
    // accepted.
    ChainUnderTest t (R"({ "bootRefreshes": 0,
        "devices": [ { "deviceId": 5 }, { "deviceId": 3, "appVersion": "4.8" } ],
        "faults": [ { "call": "UploadHEXPart", "nth": 3, "result": 7, "error": "Timeout on COM3" },
                    { "call": "ZelvoAudio_RefreshData", "nth": 2, "result": 1 } ] })");
    t.select ("COM3");
    const unsigned char part[8] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};

    // The count runs over the whole run, across upload sessions.
    ASSERT_EQ (t.sendHex (1, 0, {"a", "b"}), 0);
    ASSERT_EQ (t.chain.uploadHexStart (t.handle, 1, 0), 0);
    // The fault's result, 7, is returned as given.
    EXPECT_EQ (t.chain.uploadHexPart (t.handle, part, 8, 0), 7);
    EXPECT_EQ (t.error(), "Timeout on COM3");
    EXPECT_EQ (t.chain.lastReceivedStream().getSize(), 0u) << "a failing part is not received";
    // The fourth call is past nth and succeeds.
    EXPECT_EQ (t.chain.uploadHexPart (t.handle, part, 8, 0), 0);

    EXPECT_EQ (t.chain.refreshData (t.handle, 0), 0);
    // The second RefreshData takes the fault's result, 1.
    EXPECT_EQ (t.chain.refreshData (t.handle, 0), 1);
    char buffer[16] = "unchanged";
    EXPECT_EQ (t.chain.getError (t.handle, buffer, 16), 0) << "a fault without a text leaves none";
    // Only the second call failed; the third succeeds again.
    EXPECT_EQ (t.chain.refreshData (t.handle, 0), 0);
}

TEST (SimulatedChain, GetErrorCopiesAtMostTheBufferSize)
{
    ChainUnderTest t ("{}");
    const juce::String text ("Timeout on COM3 while waiting for ACK"); // 37 characters
    t.chain.setLastError (text);

    // Each size is tried on a buffer pre-filled with '#', so any write past the allowed bytes
    // shows.
    for (int size : {1024, 38, 37, 10, 1, 0})
    {
        char buffer[1100];
        std::memset (buffer, '#', sizeof (buffer));
        // The return value is the full length, 37, for every size tried.
        EXPECT_EQ (t.chain.getError (t.handle, buffer, size), 37) << size;

        // At most size - 1 characters are copied, leaving room for the terminator: size 10 copies
        // 9 and writes 0 at buffer[9], and size 0 writes nothing.
        const auto copied = size > 0 ? std::min (37, size - 1) : 0;
        EXPECT_EQ (juce::String (buffer, (size_t) copied), text.substring (0, copied)) << size;

        if (size > 0)
        {
            EXPECT_EQ (buffer[copied], 0) << size;
        }

        // From max(size, copied + 1) on, nothing may be touched: size 38 copies 37 plus the
        // terminator, so bytes 38 and up stay '#'.
        for (int i = std::max (size, copied + 1); i < (int) sizeof (buffer); ++i)
            ASSERT_EQ (buffer[i], '#') << "size " << size << " wrote at " << i;
    }
}

TEST (SimulatedChain, GetReportGivesLatin1BytesBoundedByTheBuffer)
{
    ChainUnderTest t (R"({ "libraryReport": "Temp 23 \u00b0C\r\n\u00ff" })");
    // The literal is split so that the \xb0 escape ends before C, which would otherwise be read as
    // part of the hex escape.
    const juce::MemoryBlock expected ("Temp 23 \xb0"
                                      "C\r\n\xff",
                                      13);

    for (int size : {64, 14, 13, 5, 0})
    {
        char buffer[64];
        std::memset (buffer, '#', sizeof (buffer));
        int length = -1;
        ASSERT_EQ (t.chain.getReport (t.handle, buffer, size, &length), 0) << size;
        // length is the full 13 for every size tried.
        EXPECT_EQ (length, 13) << size;

        // min(13, size) bytes are copied with no byte kept back for a terminator; the terminator
        // is checked only when the buffer has room past the 13 bytes.
        const auto copied = std::min (13, size);
        EXPECT_EQ (std::memcmp (buffer, expected.getData(), (size_t) copied), 0) << size;

        if (size > 13)
        {
            EXPECT_EQ (buffer[13], 0);
        }

        for (int i = std::max (size, copied + 1); i < (int) sizeof (buffer); ++i)
            ASSERT_EQ (buffer[i], '#') << "size " << size << " wrote at " << i;
    }
}

TEST (SimulatedChain, RefusesNullPointersWithTheFunctionsFailureValue)
{
    ChainUnderTest t (twoDevices);
    t.select ("COM3");
    int length = 5;

    // GetError fails by returning length 0; the other calls here fail with non-zero.
    EXPECT_EQ (t.chain.getError (t.handle, nullptr, 1024), 0);
    EXPECT_NE (t.chain.getSerialPortName (t.handle, 0, nullptr, 1024), 0);
    EXPECT_NE (t.chain.getNumDevices (t.handle, nullptr), 0);
    EXPECT_NE (t.chain.getDeviceProperties (t.handle, 0, codeOf (DeviceProperty::DeviceId), 0, nullptr), 0);
    EXPECT_NE (t.chain.getReport (t.handle, nullptr, 1024, &length), 0);
    // A null buffer still sets the length, to 0.
    EXPECT_EQ (length, 0);
    char buffer[8];
    EXPECT_NE (t.chain.getReport (t.handle, buffer, 8, nullptr), 0);
    // Part calls need an open upload to reach their null check.
    ASSERT_EQ (t.chain.uploadHexStart (t.handle, 1, 0), 0);
    EXPECT_NE (t.chain.uploadHexPart (t.handle, nullptr, 8, 0), 0);
    ASSERT_EQ (t.chain.uploadLdrStart (t.handle, 1, 64, 0), 0);
    EXPECT_NE (t.chain.uploadLdrPart (t.handle, nullptr, 64), 0);

    // A null or released handle is refused too.
    EXPECT_EQ (t.chain.getSerialPortPathsTotal (nullptr), 0);
    EXPECT_EQ (t.chain.setSerialPortIndex (nullptr, 1), 0);
    EXPECT_NE (t.chain.refreshData (nullptr, 0), 0);
    // t.error() passes t.handle, which is still valid, and reads the message left by the refused
    // null-handle calls.
    EXPECT_EQ (t.error(), "Null interface handle");
    auto* released = t.chain.getHandle();
    // DeleteHandle returns 0 on success, and the released pointer is then refused as unknown.
    EXPECT_EQ (t.chain.deleteHandle (released), 0);
    EXPECT_NE (t.chain.getNumDevices (released, &length), 0);
    EXPECT_EQ (t.error(), "Unknown interface handle");
}

TEST (SimulatedChain, StateFileCarriesFlashesAndPowerToTheNextChain)
{
    const TempFolder folder;
    // The state file lies in a folder that does not exist yet; the chain creates it.
    const auto json = juce::String (twoDevices).replace ("\"bootRefreshes\": 0", "\"stateFile\": \"state/chain.json\"");

    {
        ChainUnderTest first (json, folder.file);
        first.select ("COM3");
        ASSERT_EQ (first.sendHex (1, 0, {"ZELVO_FW_VERSION=4.9"}), 0);
        ASSERT_EQ (first.chain.setPower (first.handle, 0, 1), 0);
    }

    ASSERT_TRUE (folder.file.getChildFile ("state/chain.json").existsAsFile());
    ChainUnderTest second (json, folder.file);
    second.select ("COM3");
    EXPECT_EQ (second.version (1, codeOf (DeviceProperty::AppVersion)), (SimVersion{4, 9}));
    // 0x44: the PIC flash cleared 0x80 from 196 (0xC4), and the state file keeps that too.
    EXPECT_EQ (second.property (1, codeOf (DeviceProperty::DeviceId)), 0x44);
    EXPECT_EQ (second.version (1, codeOf (DeviceProperty::DspAppVersion)), (SimVersion{5, 1}));
    EXPECT_EQ (second.property (1, codeOf (DeviceProperty::SerialNumber)), 2001);
    // The power switched on is carried over as well.
    EXPECT_TRUE (second.chain.speakersPowered());
    EXPECT_EQ (folder.file.getChildFile ("state").findChildFiles (juce::File::findFiles, false).size(), 1)
        << "no temporary file left behind";
}

TEST (SimulatedChain, CallLogHasOneLinePerCall)
{
    const TempFolder folder;
    ChainUnderTest t (juce::String (twoDevices).replace ("\"bootRefreshes\": 0", "\"callLog\": \"calls.log\""),
                      folder.file);
    int count = 0;
    // Index 1 is COM3.
    t.chain.setSerialPortIndex (t.handle, 1);
    t.chain.getNumDevices (t.handle, &count);
    t.chain.getDeviceProperties (t.handle, 1, codeOf (DeviceProperty::AppVersion), 1, &count);
    t.chain.setPower (t.handle, 0, 1);

    // Each line is Name(arguments) -> result, without the handle; GetHandle is logged as -> 1.
    const juce::StringArray expected{"GetHandle() -> 1", "SetSerialPortIndex(1) -> 1", "GetNumDevices() -> 0",
                                     "GetDeviceProperties(1, 2, 1) -> 0", "SetPower(0, 1) -> 0"};
    juce::StringArray lines;
    lines.addLines (folder.file.getChildFile ("calls.log").loadFileAsString());
    lines.removeEmptyStrings();
    EXPECT_EQ (lines, expected);

    juce::StringArray fromCalls;

    // calls() holds the same lines as the file.
    for (const auto& simCall : t.chain.calls())
        fromCalls.add (simCall.toString());

    EXPECT_EQ (fromCalls, expected);
}

TEST (SimulatedChain, ChainOfABadScenarioIsEmptyAndSaysWhy)
{
    const auto parsed = Scenario::fromJson ("{ \"ports\": 3 }");
    // A chain built with an error text starts with that text as its error and with no ports.
    SimulatedChain chain (parsed.scenario, "Scenario file /x/s.json: " + parsed.error);
    auto* handle = chain.getHandle();
    char buffer[1024] = {};
    int count = -1;

    // GetError returns a positive length for the stored message.
    EXPECT_GT (chain.getError (handle, buffer, 1024), 0);
    EXPECT_STREQ (buffer, "Scenario file /x/s.json: ports must be a list of texts");
    EXPECT_EQ (chain.getSerialPortPathsTotal (handle), 0);
    EXPECT_EQ (chain.setSerialPortIndex (handle, 0), 0);
    EXPECT_EQ (chain.getNumDevices (handle, &count), 0);
    EXPECT_EQ (count, 0);
}

TEST (SimulatedChain, FlashThatTheStateFileCannotKeepFailsNamingTheFile)
{
    const TempFolder folder;
    // A file where the state file's folder should be: nothing can be written below it.
    ASSERT_TRUE (folder.file.getChildFile ("blocked").replaceWithText ("not a folder"));
    const auto stateFile = folder.file.getChildFile ("blocked/chain.json");
    const auto json =
        juce::String (twoDevices).replace ("\"bootRefreshes\": 0", "\"stateFile\": \"blocked/chain.json\"");

    ChainUnderTest t (json, folder.file);
    t.select ("COM3");

    // The flash fails with 1 once the state cannot be written.
    EXPECT_EQ (t.sendHex (1, 0, {"ZELVO_FW_VERSION=4.9"}), 1);
    EXPECT_EQ (t.error(), "Could not write the state file " + stateFile.getFullPathName());
    EXPECT_EQ (t.sendLdr (1, 0x10000, "ZELVO_FW_VERSION=5.3"), 1);
    EXPECT_EQ (t.error(), "Could not write the state file " + stateFile.getFullPathName());

    // Nothing was kept, so nothing reads as flashed either.
    EXPECT_EQ (t.version (1, codeOf (DeviceProperty::AppVersion)), (SimVersion{4, 8}));
    EXPECT_EQ (t.version (1, codeOf (DeviceProperty::DspAppVersion)), (SimVersion{5, 1}));
    EXPECT_EQ (t.property (1, codeOf (DeviceProperty::DeviceId)), 196);
}

// A GetHandle fault with no result given yields a null handle, and GetError with a null handle
// still reports the fault's text.
TEST (SimulatedChain, GetErrorExplainsAFailedGetHandle)
{
    auto parsed = Scenario::fromJson (R"({ "faults": [ { "call": "GetHandle", "error": "No USB driver" } ] })");
    ASSERT_EQ (parsed.error, juce::String());
    SimulatedChain chain (parsed.scenario);

    ASSERT_EQ (chain.getHandle(), nullptr);
    char buffer[64] = {};
    // 13 is the length of "No USB driver".
    EXPECT_EQ (chain.getError (nullptr, buffer, (int) sizeof (buffer)), 13);
    EXPECT_STREQ (buffer, "No USB driver");
}
} // namespace zelvo

namespace zelvo
{
// Switched on, a call that starts while another one runs (one is held until a file exists) fails
// and is named, in the list and in the log.
TEST (SimulatedChain, ACallThatStartsWhileAnotherRunsFailsAndIsNamed)
{
    const TempFolder folder;
    auto parsed = Scenario::fromJson (R"({ "ports": ["COM3"], "chainPort": "COM3",
        "hold": { "call": "GetNumDevices", "untilFile": "gate" },
        "devices": [ { "deviceId": 5, "platformVersion": "1.0", "appVersion": "3.9" } ] })",
                                      folder.file);
    ASSERT_TRUE (parsed.error.isEmpty()) << parsed.error;
    // These two switches are set on the parsed scenario, not in the JSON.
    parsed.scenario.failOverlappingCalls = true;
    parsed.scenario.overlappingCallLog = folder.file.getChildFile ("overlaps.log");
    SimulatedChain chain (parsed.scenario);
    auto* handle = chain.getHandle();
    ASSERT_EQ (chain.setSerialPortIndex (handle, 0), 1);

    // This thread's GetNumDevices is held until the gate file exists, so it keeps running while
    // the loop below tries to overlap it.
    std::thread held (
        [&]
        {
            int count = 0;
            chain.getNumDevices (handle, &count);
        });

    // Selecting the port again and again: whichever of the two calls starts while the other
    // runs is refused and named.
    const auto deadline = juce::Time::getMillisecondCounter() + 10000;

    // Either call may be the one that starts second, so either line is accepted below; the loop
    // stops at the first named overlap or after ten seconds.
    while (chain.overlappingCalls().isEmpty() && juce::Time::getMillisecondCounter() < deadline)
        (void) chain.setSerialPortIndex (handle, 0);

    // Releases the held call so that the thread can be joined.
    folder.file.getChildFile ("gate").create();
    held.join();

    const auto named = chain.overlappingCalls();
    ASSERT_FALSE (named.isEmpty());

    for (const auto& line : named)
        EXPECT_TRUE (line == "SetSerialPortIndex started while GetNumDevices was running" ||
                     line == "GetNumDevices started while SetSerialPortIndex was running")
            << line;

    // The log file holds each named line followed by a newline, in the same order.
    EXPECT_EQ (folder.file.getChildFile ("overlaps.log").loadFileAsString(), named.joinIntoString ("\n") + "\n");
}
} // namespace zelvo

namespace zelvo
{
// The tool's virtual clock tells the chain of each wait: a test sees the waits among the calls
// and can hold one, learning from the held file that the wait has begun.
TEST (SimulatedChain, AVirtualClockWaitIsLoggedAmongTheCallsAndCanBeHeld)
{
    const TempFolder folder;
    // nth 2 holds only the second ClockWait, and heldFile is created once that wait has begun.
    const auto parsed = Scenario::fromJson (R"({ "ports": ["COM3"], "chainPort": "COM3", "callLog": "calls.log",
        "logClockWaits": true, "hold": { "call": "ClockWait", "nth": 2, "untilFile": "go", "heldFile": "held" } })",
                                            folder.file);
    ASSERT_TRUE (parsed.error.isEmpty()) << parsed.error;
    SimulatedChain chain (parsed.scenario);
    (void) chain.getHandle();
    const auto held = folder.file.getChildFile ("held");

    // The first wait passes without being held.
    chain.virtualClockWait (2000);
    EXPECT_FALSE (held.exists()) << "the first wait is not held";

    std::thread waiting ([&] { chain.virtualClockWait (100); });
    // waitUntilWritten polls until the held file appears or ten seconds pass.
    ASSERT_TRUE (waitUntilWritten ([&] { return held.exists(); }, std::chrono::seconds (10)));
    // A call appears in the list once it has returned, so the held second wait is not there yet.
    EXPECT_EQ (chain.callNames(), juce::StringArray ("GetHandle", "ClockWait")) << "the second wait is still held";
    folder.file.getChildFile ("go").create();
    waiting.join();
    (void) chain.revision();

    EXPECT_EQ (folder.file.getChildFile ("calls.log").loadFileAsString(),
               juce::String ("GetHandle() -> 1\nClockWait(2000) -> 0\nClockWait(100) -> 0\nRevision() -> 17\n"));
}

TEST (SimulatedChain, AVirtualClockWaitStaysOutOfTheCallLogUnlessAskedFor)
{
    const TempFolder folder;
    // logClockWaits is not set.
    const auto parsed = Scenario::fromJson (R"({ "callLog": "calls.log" })", folder.file);
    ASSERT_TRUE (parsed.error.isEmpty()) << parsed.error;
    SimulatedChain chain (parsed.scenario);

    chain.virtualClockWait (2000);
    (void) chain.revision();

    // Without logClockWaits, the wait enters neither the list nor the log; no GetHandle was
    // called, so Revision is the only call.
    EXPECT_EQ (chain.callNames(), juce::StringArray ("Revision"));
    EXPECT_EQ (folder.file.getChildFile ("calls.log").loadFileAsString(), "Revision() -> 17\n");
}
} // namespace zelvo

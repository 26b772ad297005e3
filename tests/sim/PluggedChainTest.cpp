/*
 * Tests a simulated chain whose presence follows a file: with "pluggedWhile" set, the chain
 * answers only while that file exists, and each new plug-in brings the next entry of
 * "laterChains", wrapping back to the first. Each test builds scenario JSON from deviceWithSerial,
 * wraps it in a ChainUnderTest over a TempFolder, selects COM3 and then creates or deletes the
 * plug file between calls. Other tests check that an upload fails once its chain is unplugged, and
 * that "otherChains" give each port its own chain and state file. The last test checks that
 * Scenario::fromJson refuses misused keys with a named error.
 */
#include "SimTestHelpers.h"

namespace zelvo
{
namespace
{
// Builds the JSON of one device with deviceId 5 and platform 1.0; deviceWithSerial (1002) gives {
// "deviceId": 5, "platformVersion": "1.0", "appVersion": "3.8", "serialNumber": 1002 }.
juce::String deviceWithSerial (int serial, const char* appVersion = "3.8")
{
    return R"({ "deviceId": 5, "platformVersion": "1.0", "appVersion": ")" + juce::String (appVersion) +
           R"(", "serialNumber": )" + juce::String (serial) + " }";
}

int countOn (ChainUnderTest& t)
{
    // Starts at -1 so that a call which leaves the count untouched shows as -1, not as an empty
    // chain.
    int count = -1;
    EXPECT_EQ (t.chain.getNumDevices (t.handle, &count), 0);
    return count;
}

int serialOn (ChainUnderTest& t)
{
    // Serial number of the first device, read at sub-index 0; the tests tell the chains apart by
    // it.
    return t.property (0, codeOf (DeviceProperty::SerialNumber));
}
} // namespace

TEST (PluggedChain, AnswersOnlyWhilePluggedInAndEachNewPlugBringsTheNextChain)
{
    const TempFolder folder;
    const auto plug = folder.file.getChildFile ("plug");
    // bootRefreshes 0 makes a flash readable at once; laterChains holds one more chain, of two
    // devices, for the next plug-in.
    ChainUnderTest t (R"({ "ports": ["COM3"], "pluggedWhile": "plug", "bootRefreshes": 0, "devices": [ )" +
                          deviceWithSerial (1001) + R"( ], "laterChains": [ [ )" + deviceWithSerial (1002) + ", " +
                          deviceWithSerial (1003) + " ] ] }",
                      folder.file);
    t.select ("COM3");

    EXPECT_EQ (countOn (t), 0) << "not plugged in yet";
    // With no chain present, fetching the power status fails.
    EXPECT_NE (t.chain.getPowerStatus (t.handle), 0);

    ASSERT_TRUE (plug.create());
    EXPECT_EQ (countOn (t), 1);
    EXPECT_EQ (serialOn (t), 1001);
    ASSERT_EQ (t.sendHex (0, 0, {"ZELVO_FW_VERSION=3.9"}), 0);

    // Looked at again while still plugged in: the same chain.
    EXPECT_EQ (countOn (t), 1);
    EXPECT_EQ (serialOn (t), 1001);

    // Unplugging and plugging in again moves on to laterChains[0]: two devices, the first with
    // serial 1002.
    ASSERT_TRUE (plug.deleteFile());
    EXPECT_EQ (countOn (t), 0);
    ASSERT_TRUE (plug.create());
    EXPECT_EQ (countOn (t), 2);
    EXPECT_EQ (serialOn (t), 1002);

    // After the last chain, the first comes back as it was flashed.
    ASSERT_TRUE (plug.deleteFile());
    EXPECT_EQ (countOn (t), 0);
    // This is the third plug-in and laterChains has a single entry, so the chains wrap round to
    // the first.
    ASSERT_TRUE (plug.create());
    EXPECT_EQ (serialOn (t), 1001);
    EXPECT_EQ (t.version (0, codeOf (DeviceProperty::AppVersion)), (SimVersion{3, 9}));
}

TEST (PluggedChain, AnUploadWhoseChainIsUnpluggedFails)
{
    const TempFolder folder;
    const auto plug = folder.file.getChildFile ("plug");
    ASSERT_TRUE (plug.create());
    ChainUnderTest t (R"({ "ports": ["COM3"], "pluggedWhile": "plug", "bootRefreshes": 0, "devices": [ )" +
                          deviceWithSerial (1001) + " ] }",
                      folder.file);
    t.select ("COM3");
    // Device 0, 4 bytes announced, start address 0x10000.
    ASSERT_EQ (t.chain.uploadLdrStart (t.handle, 0, 4, 0x10000), 0);
    ASSERT_TRUE (plug.deleteFile());

    EXPECT_NE (t.chain.uploadLdrPart (t.handle, (const unsigned char*) "abcd", 4), 0);
    EXPECT_EQ (t.error(), "The chain was unplugged during the upload");
    ASSERT_TRUE (plug.create());
    // Still 3.8: the interrupted upload flashed nothing.
    EXPECT_EQ (t.version (0, codeOf (DeviceProperty::AppVersion)), (SimVersion{3, 8}));
}

TEST (PluggedChain, EachPortCarriesItsOwnChainAndStateFile)
{
    const TempFolder folder;
    // Not "com4.json": Windows opens the serial port COM4 for any file of that name.
    const auto json =
        R"({ "ports": ["COM3", "COM4"], "chainPort": "COM3", "stateFile": "chain-a.json", "bootRefreshes": 0,
                           "devices": [ )" +
        deviceWithSerial (1001) + R"( ],
                           "otherChains": [ { "port": "COM4", "stateFile": "chain-b.json", "speakersPowered": true,
                                              "devices": [ )" +
        deviceWithSerial (4001) + " ] } ] }";

    {
        ChainUnderTest t (json, folder.file);
        t.select ("COM4");
        EXPECT_EQ (serialOn (t), 4001);
        ASSERT_EQ (t.sendHex (0, 0, {"ZELVO_FW_VERSION=3.9"}), 0);
        ASSERT_EQ (t.chain.getPowerStatus (t.handle), 0);
        // COM4's chain has speakersPowered set, so its power status reads 1.
        EXPECT_EQ (t.property (0, codeOf (DeviceProperty::PowerStatus)), 1) << "its own power";

        t.select ("COM3");
        EXPECT_EQ (serialOn (t), 1001);
        EXPECT_EQ (t.version (0, codeOf (DeviceProperty::AppVersion)), (SimVersion{3, 8})) << "not flashed";
        int power = 0;
        // GetPowerStatus was called only while COM4 was selected, so COM3 has no fetched status to
        // read.
        EXPECT_NE (t.chain.getDeviceProperties (t.handle, 0, codeOf (DeviceProperty::PowerStatus), 0, &power), 0)
            << "no power status fetched on this chain";
    }

    // Nothing was flashed or switched on COM3, and its state file is not there once the chain is
    // gone.
    EXPECT_FALSE (folder.file.getChildFile ("chain-a.json").exists());

    // A new chain from the same JSON reads COM4's flash back from chain-b.json.
    ChainUnderTest again (json, folder.file);
    again.select ("COM4");
    EXPECT_EQ (again.version (0, codeOf (DeviceProperty::AppVersion)), (SimVersion{3, 9}));
}

TEST (PluggedChain, ScenarioKeysAreChecked)
{
    const struct
    {
        const char* json;
        const char* error;
    } cases[] = {
        {R"({ "pluggedWhile": 3 })", "pluggedWhile must be a text"},
        {R"({ "laterChains": [ [] ] })", "laterChains needs pluggedWhile"},
        {R"({ "pluggedWhile": "p", "stateFile": "s", "laterChains": [ [] ] })", "laterChains keep what was flashed"},
        {R"({ "pluggedWhile": "p", "laterChains": [ [ { "deviceId": "5" } ] ] })",
         "laterChains[0]: devices[0].deviceId must be a whole number"},
        {R"({ "otherChains": {} })", "otherChains must be a list of objects"},
        {R"({ "otherChains": [ { "devices": [] } ] })", "otherChains[0] needs a \"port\""},
        {R"({ "otherChains": [ { "port": "COM9" } ] })", "otherChains[0].port \"COM9\" is not one of the ports"},
        {R"({ "otherChains": [ { "port": "COM3" } ] })", "otherChains[0].port \"COM3\" already has a chain"},
        {R"({ "otherChains": [ { "port": "COM4", "chainPort": "COM4" } ] })",
         "otherChains[0] has the unknown key \"chainPort\""},
        {R"({ "otherChains": [ { "port": "COM4", "laterChains": [ [] ] } ] })",
         "otherChains[0]: laterChains needs pluggedWhile"},
    };

    for (const auto& c : cases)
    {
        const auto parsed = Scenario::fromJson (c.json);
        // Only the start of the message is checked, and a refused scenario must carry no ports.
        EXPECT_TRUE (parsed.error.startsWith (c.error)) << c.json << "\n gave: " << parsed.error;
        EXPECT_TRUE (parsed.scenario.ports.isEmpty()) << c.json;
    }
}
} // namespace zelvo

/*
 * Runs DeviceDiscovery and DeviceSearchJob against an in-process simulated chain built from
 * scenario JSON. A fake view, in-memory settings and a captured console record what happens. Each
 * test compares the console lines, the library calls with their results, the stored COM_PORT
 * setting and what the view shows. When the remembered port is listed, discovery tries it first.
 * Otherwise it makes one attempt with nothing selected, then tries the listed ports in order until
 * one reports devices. The search job does the same on a job's thread into a buffered view that is
 * shown afterwards.
 */
#include "ui/DeviceDiscovery.h"
#include "sim/core/SimulatedChain.h"
#include "tests/ScriptedPrompts.h"
#include "ui/DeviceSearchJob.h"

#include <gtest/gtest.h>

namespace zelvo
{
namespace
{
/** Remembers what discovery showed; the chooser behaves like a combo box with ids position + 1. */
class FakeView final : public DiscoveryView
{
public:
    // New names clear the selection to -1, as an emptied combo box would.
    void setPortNames (const juce::StringArray& names) override
    {
        portNames = names;
        selected = -1;
    }

    void selectPort (int index) override { selected = index; }
    int selectedPortIndex() const override { return selected; }
    // With nothing selected the index is -1. StringArray's operator[] returns an empty string for
    // an index out of range.
    juce::String selectedPortText() const override { return portNames[selected]; }

    void showDeviceCount (const ChainCount& count) override
    {
        // Uses the same static text helpers as the real view, so the expected texts follow those
        // helpers.
        speakerText = DeviceDiscovery::speakerText (count.numDevices);
        connectionText = DeviceDiscovery::connectionText (count);
    }

    void setDeviceButtonsEnabled (bool enabled) override
    {
        buttonsEnabled = enabled;
        // Counts every call, so a test can check the buttons were set exactly once.
        ++buttonStateChanges;
    }

    juce::StringArray portNames;
    int selected = -1;
    juce::String speakerText, connectionText;
    bool buttonsEnabled = false;
    int buttonStateChanges = 0;
};

/** One discovery against an in-process simulated chain. */
struct Rig
{
    // Members are built in declaration order. Every seam exists before session takes it, and
    // session and view exist before discovery.
    explicit Rig (const juce::String& scenarioJson, const juce::String& rememberedPort = {},
                  bool markedSimulated = false)
        : chain (Scenario::fromJson (scenarioJson).scenario)
        , library (chain, markedSimulated)
        , session (ToolSeams{library, clock, console, prompts, jobs, settings})
        , discovery (session, view)
    {
        // The remembered port goes straight into values. The write count therefore starts at 0 and
        // counts only writes made by the code under test.
        if (rememberedPort.isNotEmpty())
            settings.values["COM_PORT"] = rememberedPort;

        session.handle = library.getHandle();
        // Drops the getHandle call from the record, so the call log starts with discovery's own
        // calls.
        chain.clearCalls();
    }

    juce::StringArray calls() const
    {
        juce::StringArray texts;

        for (const auto& call : chain.calls())
            texts.add (call.toString());

        return texts;
    }

    SimulatedChain chain;
    SimulatedDeviceLibrary library;
    VirtualClock clock;
    CapturedConsole console;
    ScriptedPrompts prompts = ScriptedPrompts::askingNothing();
    ThreadJobRunner jobs;
    InMemorySettings settings;
    ChainSession session;
    FakeView view;
    DeviceDiscovery discovery;
};

const juce::String devices1 = R"([{ "deviceId": 5, "appVersion": "3.8" }])";
const juce::String devices2 = R"([{ "deviceId": 5, "appVersion": "3.8" }, { "deviceId": 3, "appVersion": "4.8" }])";
const juce::String devices3 = R"([{ "deviceId": 5, "appVersion": "3.8" }, { "deviceId": 3, "appVersion": "4.8" },
                                  { "deviceId": 4, "appVersion": "4.8" }])";

juce::String chainOn (const juce::String& ports, const juce::String& chainPort, const juce::String& devices,
                      const juce::String& extra = {})
{
    // Example: chainOn ("[]", "COM3", devices1) gives { "ports": [], "chainPort": "COM3",
    // "devices": [ ... ] }. Any extra text must start with a comma to add further keys.
    return "{ \"ports\": " + ports + ", \"chainPort\": \"" + chainPort + "\", \"devices\": " + devices + extra + " }";
}

const juce::String threePorts = R"(["COM1", "COM3", "COM4"])";
// The listing calls that discovery makes first whenever three ports are present.
const juce::String names3 = "GetSerialPortPathsTotal() -> 3|GetSerialPortName(0, 1024) -> 0|"
                            "GetSerialPortName(1, 1024) -> 0|GetSerialPortName(2, 1024) -> 0";

struct DiscoveryCase
{
    const char* name;
    juce::String scenario;
    juce::String remembered;
    juce::String lines;  // '|' between lines
    juce::String calls;  // '|' between calls
    juce::String stored; // the setting afterwards
    // How many times discovery wrote the setting; 0 when the remembered port was kept.
    int storedWrites;
    // The view's index afterwards, or -1 when no port was selected.
    int selectedPort;
    juce::String speakerText, connectionText;
    bool buttonsEnabled;
};

juce::StringArray split (const juce::String& joined)
{
    return juce::StringArray::fromTokens (joined, "|", {});
}

// Example: in the first case COM3 is listed second, so it is selected as index 1. Its 3 devices
// show as "2 speakers detected", and COM3 is kept without a write. COM9 in the second case is not
// listed, so the blank attempt and COM1 to COM4 follow. COM4 at index 2 is stored with one write.
const DiscoveryCase discoveryCases[] = {
    {"RememberedPortWithDevices", chainOn (threePorts, "COM3", devices3), "COM3",
     "Trying Port: COM3|numDevices found on COM port: 3", names3 + "|SetSerialPortIndex(1) -> 1|GetNumDevices() -> 0",
     "COM3", 0, 1, "2 speakers detected", "Connected", true},

    {"RememberedPortMissingFromTheList", chainOn (threePorts, "COM4", devices2), "COM9",
     "Trying Port: |No Zelvo Devices found on |Trying Port: COM1|No Zelvo Devices found on COM1|"
     "Trying Port: COM3|No Zelvo Devices found on COM3|Trying Port: COM4|numDevices found on COM port: 2|"
     "Selected COM port: COM4",
     names3 + "|GetNumDevices() -> 0|SetSerialPortIndex(0) -> 1|GetNumDevices() -> 0|SetSerialPortIndex(1) -> 1|"
              "GetNumDevices() -> 0|SetSerialPortIndex(2) -> 1|GetNumDevices() -> 0",
     "COM4", 1, 2, "1 speaker detected", "Connected", true},

    {"DevicesOnTheThirdOfFourPorts", chainOn (R"(["COM1", "COM2", "COM5", "COM6"])", "COM5", devices1), "",
     "Trying Port: |No Zelvo Devices found on |Trying Port: COM1|No Zelvo Devices found on COM1|"
     "Trying Port: COM2|No Zelvo Devices found on COM2|Trying Port: COM5|numDevices found on COM port: 1|"
     "Selected COM port: COM5",
     "GetSerialPortPathsTotal() -> 4|GetSerialPortName(0, 1024) -> 0|GetSerialPortName(1, 1024) -> 0|"
     "GetSerialPortName(2, 1024) -> 0|GetSerialPortName(3, 1024) -> 0|GetNumDevices() -> 0|"
     "SetSerialPortIndex(0) -> 1|GetNumDevices() -> 0|SetSerialPortIndex(1) -> 1|GetNumDevices() -> 0|"
     "SetSerialPortIndex(2) -> 1|GetNumDevices() -> 0",
     "COM5", 1, 2, "0 speakers detected", "Connected", true},

    {"RememberedPortCannotBeSelected",
     chainOn (R"(["COM1", "COM3"])", "COM3", devices3, R"(, "unopenablePorts": ["COM1"])"), "COM1",
     "Trying Port: COM1|Failed to set Comport to COM1|Trying Port: COM3|numDevices found on COM port: 3|"
     "Selected COM port: COM3",
     "GetSerialPortPathsTotal() -> 2|GetSerialPortName(0, 1024) -> 0|GetSerialPortName(1, 1024) -> 0|"
     "SetSerialPortIndex(0) -> 0|SetSerialPortIndex(1) -> 1|GetNumDevices() -> 0",
     "COM3", 1, 1, "2 speakers detected", "Connected", true},

    {"NoPortsAtAll", chainOn ("[]", "COM3", devices3), "", "Trying Port: |No Zelvo Devices found on ",
     "GetSerialPortPathsTotal() -> 0|GetNumDevices() -> 0|GetError(1024) -> 0", "", 0, -1, "0 speakers detected",
     "Not connected", false},

    {"NoPortReportsDevices", chainOn (threePorts, "COM9", devices3), "COM1",
     "Trying Port: COM1|No Zelvo Devices found on COM1|Trying Port: COM3|No Zelvo Devices found on COM3|"
     "Trying Port: COM4|No Zelvo Devices found on COM4",
     names3 + "|SetSerialPortIndex(0) -> 1|GetNumDevices() -> 0|SetSerialPortIndex(1) -> 1|GetNumDevices() -> 0|"
              "SetSerialPortIndex(2) -> 1|GetNumDevices() -> 0|GetError(1024) -> 0",
     "COM1", 0, 0, "0 speakers detected", "Not connected", false},
};

void PrintTo (const DiscoveryCase& c, std::ostream* os)
{
    *os << c.name;
}

class Discovery : public ::testing::TestWithParam<DiscoveryCase>
{
};
} // namespace

TEST_P (Discovery, PrintsCallsStoresAndShows)
{
    const auto& c = GetParam();
    // Each case gets a fresh chain and settings, so no case sees another's calls or stored port.
    Rig rig (c.scenario, c.remembered);

    rig.discovery.detectDevices();

    EXPECT_EQ (rig.console.getLines(), split (c.lines));
    EXPECT_EQ (rig.calls(), split (c.calls));
    EXPECT_EQ (rig.settings.getSetting ("COM_PORT"), c.stored);
    EXPECT_EQ (rig.settings.writes, c.storedWrites);
    EXPECT_EQ (rig.view.selected, c.selectedPort);
    EXPECT_EQ (rig.view.speakerText, c.speakerText);
    EXPECT_EQ (rig.view.connectionText, c.connectionText);
    EXPECT_EQ (rig.view.buttonsEnabled, c.buttonsEnabled);
}

// Search for devices runs the same discovery on a job's thread, keeping what it shows until
// the window shows it: the same calls, lines, setting and, in the end, the same view.
TEST_P (Discovery, OnTheSearchJobsThreadShowsTheSameOnceShown)
{
    const auto& c = GetParam();
    Rig rig (c.scenario, c.remembered);
    // The buffered view starts from the panel's current names and selection. It keeps whatever the
    // search shows until showOn replays it onto a real view.
    BufferedDiscoveryView found (rig.view.portNames, rig.view.selected);
    DeviceSearchJob search (rig.session, found, DeviceSearchJob::Search::everyPort);

    rig.jobs.runJob ("Searching for devices", search);
    EXPECT_TRUE (rig.view.speakerText.isEmpty()) << "nothing is shown from the job's thread";
    // The lines, calls and setting are already final when the job returns. Only the view waits for
    // showOn.
    found.showOn (rig.view);

    EXPECT_EQ (rig.console.getLines(), split (c.lines));
    EXPECT_EQ (rig.calls(), split (c.calls));
    EXPECT_EQ (rig.settings.getSetting ("COM_PORT"), c.stored);
    EXPECT_EQ (rig.view.portNames, found.portNames());
    EXPECT_EQ (rig.view.selected, c.selectedPort);
    EXPECT_EQ (rig.view.speakerText, c.speakerText);
    EXPECT_EQ (rig.view.connectionText, c.connectionText);
    EXPECT_EQ (rig.view.buttonsEnabled, c.buttonsEnabled);
}

// The panel paints by its session's count while the search runs: the job counts in a session of
// its own, started from the panel's count, which the panel takes once the job has returned.
TEST (DiscoverySearchJob, LeavesThePanelsCountAloneUntilItHasReturned)
{
    Rig rig (chainOn (threePorts, "COM3", devices3), "COM3");
    BufferedDiscoveryView found (rig.view.portNames, rig.view.selected);
    DeviceSearchJob search (rig.session, found, DeviceSearchJob::Search::everyPort);

    rig.jobs.runJob ("Searching for devices", search);

    // The panel's session still has 0 devices, while the job has counted 3 in its own session.
    EXPECT_EQ (rig.session.numDevices, 0);
    EXPECT_EQ (search.numDevices(), 3);

    // A remembered port that cannot be selected now keeps the count the panel had.
    rig.session.numDevices = 3;
    // The first search made one SetSerialPortIndex call, for COM3. So the second call, which is
    // now made to fail, is the new search's attempt on COM3.
    rig.chain.addFault ({"SetSerialPortIndex", 2, 0, "port busy"});
    BufferedDiscoveryView again (found.portNames(), found.selectedPortIndex());
    DeviceSearchJob searchAgain (rig.session, again, DeviceSearchJob::Search::everyPort);

    rig.jobs.runJob ("Searching for devices", searchAgain);

    // The 3 is the count set on the panel's session just before, carried into the job's session.
    EXPECT_EQ (searchAgain.numDevices(), 3);
}

// The generator names each instantiated test after its case, for example
// Cases/Discovery.PrintsCallsStoresAndShows/NoPortsAtAll.
INSTANTIATE_TEST_SUITE_P (Cases, Discovery, ::testing::ValuesIn (discoveryCases),
                          [] (const auto& testInfo) { return std::string (testInfo.param.name); });

TEST (DiscoveryAgain, RememberedPortNowUnselectableKeepsTheCountAndTriesNothingElse)
{
    Rig rig (chainOn (threePorts, "COM3", devices3), "COM3");
    rig.discovery.detectDevices();
    ASSERT_EQ (rig.session.numDevices, 3);

    // The first detection made one SetSerialPortIndex call, so this fault hits the second
    // detection's attempt on COM3.
    rig.chain.addFault ({"SetSerialPortIndex", 2, 0, "port busy"});
    rig.console.clear();
    rig.chain.clearCalls();
    // Cleared first, so the final check shows that discovery enabled the buttons again.
    rig.view.buttonsEnabled = false;

    rig.discovery.detectDevices();

    EXPECT_EQ (rig.console.getLines(), split ("Trying Port: COM3|Failed to set Comport to COM3"));
    // After the failed select on COM3 no other port is tried. The log holds only the listing and
    // that one call.
    EXPECT_EQ (rig.calls(), split (names3 + "|SetSerialPortIndex(1) -> 0"));
    EXPECT_EQ (rig.session.numDevices, 3);
    // The count of 3 kept from the first detection shows as 2 speakers.
    EXPECT_EQ (rig.view.speakerText, "2 speakers detected");
    EXPECT_EQ (rig.view.connectionText, "Connected");
    EXPECT_TRUE (rig.view.buttonsEnabled);
    EXPECT_EQ (rig.settings.writes, 0);
}

TEST (DiscoveryWithoutDevices, EndsWithTheLibrarysErrorTextWhenItHasOne)
{
    // The ports answer but the one with the chain is busy: the library's words say so.
    Rig busy (chainOn (threePorts, "COM3", devices3));
    // With no remembered port, COM1 gets the first SetSerialPortIndex call, so the second call is
    // the one on COM3.
    busy.chain.addFault ({"SetSerialPortIndex", 2, 0, "COM3 is in use by another program"});
    busy.discovery.detectDevices();
    EXPECT_EQ (busy.console.getLines()[busy.console.getLines().size() - 1],
               "DLL Error: COM3 is in use by another program");

    // The library could not read its own set-up and lists nothing at all.
    SimulatedChain broken (Scenario::fromJson ("{ \"ports\": 3 }").scenario,
                           "Scenario file chain.json: ports must be a list of texts");
    SimulatedDeviceLibrary library (broken);
    // This rig only lends its clock, console, prompts, jobs, settings and view; session and
    // discovery use the broken library.
    Rig rig (chainOn ("[]", "COM3", devices3));
    ChainSession session (ToolSeams{library, rig.clock, rig.console, rig.prompts, rig.jobs, rig.settings});
    session.handle = library.getHandle();
    DeviceDiscovery discovery (session, rig.view);
    rig.console.clear();

    discovery.detectDevices();

    EXPECT_EQ (rig.console.getLines(), split ("Trying Port: |No Zelvo Devices found on |"
                                              "DLL Error: Scenario file chain.json: ports must be a list of texts"));
}

TEST (PortPicked, PortWithDevicesAfterAStartWithoutUpdatesLabelsAndButtons)
{
    // COM3 is busy while the tool starts and free when the user picks it.
    Rig rig (chainOn (threePorts, "COM3", devices3));
    // Fails the second select, the one on COM3 during start-up, so start-up finds no devices. The
    // later pick is a fourth call and is not affected.
    rig.chain.addFault ({"SetSerialPortIndex", 2, 0, "port busy"});
    rig.discovery.detectDevices();
    ASSERT_EQ (rig.session.numDevices, 0);
    ASSERT_FALSE (rig.view.buttonsEnabled);
    rig.console.clear();
    rig.chain.clearCalls();
    rig.view.buttonStateChanges = 0;

    // Index 1 is COM3 in the listed order COM1, COM3, COM4.
    rig.view.selectPort (1);
    EXPECT_TRUE (rig.discovery.portPicked());

    EXPECT_EQ (rig.settings.getSetting ("COM_PORT"), "COM3");
    EXPECT_EQ (rig.console.getLines(), split ("comboBoxChanged, found devices: 3"));
    EXPECT_EQ (rig.calls(), split ("SetSerialPortIndex(1) -> 1|GetNumDevices() -> 0"));
    EXPECT_EQ (rig.view.speakerText, "2 speakers detected");
    EXPECT_EQ (rig.view.connectionText, "Connected");
    // One change only: the pick sets the buttons once, from the new count.
    EXPECT_EQ (rig.view.buttonStateChanges, 1);
    EXPECT_TRUE (rig.view.buttonsEnabled) << "the buttons follow the count, as after every discovery";
}

TEST (PortPicked, PortThatCannotBeSelectedIsStoredAndReportedAndKeepsTheCount)
{
    // COM1 cannot be opened. COM3 is remembered and holds the chain, so the first detection counts
    // 3.
    Rig rig (chainOn (threePorts, "COM3", devices3, R"(, "unopenablePorts": ["COM1"])"), "COM3");
    rig.discovery.detectDevices();
    rig.console.clear();
    rig.chain.clearCalls();

    rig.view.selectPort (0);
    EXPECT_FALSE (rig.discovery.portPicked());

    EXPECT_EQ (rig.settings.getSetting ("COM_PORT"), "COM1");
    // The failed pick still stores COM1. It logs the failure and keeps the earlier count of 3.
    EXPECT_EQ (rig.console.getLines(), split ("Failed to set Comport to index COM1|comboBoxChanged, found devices: 3"));
    EXPECT_EQ (rig.calls(), split ("SetSerialPortIndex(0) -> 0"));
    EXPECT_EQ (rig.view.speakerText, "2 speakers detected");
}

TEST (PortPicked, NothingSelectedStoresTheEmptyTextAndCallsNothing)
{
    // Without detectDevices the view has no names and selection -1.
    Rig rig (chainOn (threePorts, "COM3", devices3), "COM3");

    rig.discovery.portPicked();

    // The empty text of the unselected view is stored with one write, and no library call is made.
    EXPECT_EQ (rig.settings.values["COM_PORT"], "");
    EXPECT_EQ (rig.settings.writes, 1);
    EXPECT_TRUE (rig.console.getLines().isEmpty());
    EXPECT_TRUE (rig.chain.calls().empty());
}

TEST (DeviceCountTexts, SpeakersExcludeTheController)
{
    // The speaker count is one less than numDevices, never below 0: 0 and 1 give 0, and 17 gives
    // 16. Any count of 1 or more reads as connected.
    const struct
    {
        int numDevices;
        const char* speakers;
        const char* connection;
    } cases[] = {{0, "0 speakers detected", "Not connected"},
                 {1, "0 speakers detected", "Connected"},
                 {2, "1 speaker detected", "Connected"},
                 {3, "2 speakers detected", "Connected"},
                 {17, "16 speakers detected", "Connected"}};

    for (const auto& c : cases)
    {
        EXPECT_EQ (DeviceDiscovery::speakerText (c.numDevices), c.speakers) << c.numDevices;
        EXPECT_EQ (DeviceDiscovery::connectionText (c.numDevices), c.connection) << c.numDevices;
    }
}

TEST (SearchTexts, SayWhereTheDevicesAreAndWhenTheyAreNotOnThePickedPort)
{
    const juce::StringArray ports{"COM1", "COM3", "COM4"};
    // A known found port gives "N devices on port". A different picked port is named first as
    // having none. Without a found port a count gives "N devices found". Zero lists the searched
    // ports joined by commas and "or". An empty list gives "No serial ports found".
    const struct
    {
        int numDevices;
        const char* found;
        const char* picked;
        juce::StringArray searched;
        const char* line;
    } cases[] = {
        {3, "COM3", "COM3", ports, "3 devices on COM3"},
        {1, "COM3", "", ports, "1 device on COM3"},
        {3, "COM3", "COM4", ports, "No devices on COM4; 3 devices on COM3"},
        {2, "", "", ports, "2 devices found"},
        {0, "", "COM4", ports, "No devices on COM1, COM3 or COM4"},
        {0, "", "", {"COM4"}, "No devices on COM4"},
        {0, "", "", {}, "No serial ports found"},
    };

    for (const auto& c : cases)
        EXPECT_EQ (DeviceDiscovery::searchOutcomeText (c.numDevices, c.found, c.picked, c.searched), c.line);

    EXPECT_EQ (DeviceDiscovery::pickedPortText (true, 3, "COM3"), "3 devices on COM3");
    EXPECT_EQ (DeviceDiscovery::pickedPortText (true, 0, "COM4"), "No devices on COM4");
    // When the port could not be opened the count is ignored and the text says so.
    EXPECT_EQ (DeviceDiscovery::pickedPortText (false, 3, "COM1"), "Could not open COM1");
}

TEST (DeviceCountTexts, TheSimulatedLibraryIsNamedOnlyWhileConnected)
{
    // The simulated suffix appears for a marked library with a count above 0. At 0 the text stays
    // "Not connected".
    EXPECT_EQ (DeviceDiscovery::connectionText (0, true), "Not connected");
    EXPECT_EQ (DeviceDiscovery::connectionText (1, true), "Connected (simulated chain)");
    EXPECT_EQ (DeviceDiscovery::connectionText (3, false), "Connected");
}

TEST (DiscoveryOnTheSimulatedLibrary, TheConnectionLabelSaysSoAndOnTheMakersLibraryItDoesNot)
{
    for (const auto marked : {true, false})
    {
        // marked is passed to SimulatedDeviceLibrary as its second argument and decides the suffix
        // on the connection label.
        Rig rig (chainOn (threePorts, "COM3", devices3), "COM3", marked);
        rig.discovery.detectDevices();

        EXPECT_EQ (rig.view.connectionText, marked ? "Connected (simulated chain)" : "Connected") << marked;
    }
}
} // namespace zelvo

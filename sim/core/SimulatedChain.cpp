/*
 * Simulates a device-chain library for tests: each public method plays one library function
 * against a Scenario, which holds per-chain device lists, plugging, power, firmware uploads and a
 * last-error text. Every function goes through Impl::call. It marks the call as running (and
 * refuses overlaps if asked), holds it for a scenario file and delays it like the link. Then,
 * under the mutex, it counts the call, follows the selected chain's plug, applies a scheduled
 * fault or runs the body, and records the call. Uploads are sessions: a Start opens one on the
 * selected chain and resets the byte stream, Parts append bytes, and End flashes the device,
 * taking a version from the received bytes and writing the chain's state file. The const accessors
 * read the first chain and the call list under the same mutex.
 */
#include "sim/core/SimulatedChain.h"

#include "device/DeviceProperty.h"
#include "sim/core/SimDeviceJson.h"

#include <chrono>
#include <cstring>
#include <set>
#include <thread>

namespace zelvo
{
// Formats one line of the call log. SetSerialPortIndex with argument 1 returning 1 gives
// "SetSerialPortIndex(1) -> 1".
juce::String SimCall::toString() const
{
    juce::StringArray argTexts;

    for (auto arg : args)
        argTexts.add (juce::String (arg));

    return name + "(" + argTexts.joinIntoString (", ") + ") -> " + juce::String (result);
}

namespace
{
// The start addresses UploadLDRStart accepts. UploadLDREnd picks the version property to update
// from the address used, and the filters address updates none.
constexpr int ldrBootloaderAddress = 0x0;
constexpr int ldrApplicationAddress = 0x10000;
constexpr int ldrFiltersAddress = 0x20000;

/** The version property that a HEX upload target flashes; 0 for a target that does not exist. */
int hexTargetProperty (int component)
{
    // Targets 4 and 5 both flash the same secondary SMPS version.
    switch (component)
    {
        case 0:
            return codeOf (DeviceProperty::AppVersion);
        case 1:
            return codeOf (DeviceProperty::LmxAppVersion);
        case 2:
            return codeOf (DeviceProperty::PrimarySmpsAppVersion);
        case 3:
            return codeOf (DeviceProperty::PrimarySmpsBootloaderVersion);
        case 4:
        case 5:
            return codeOf (DeviceProperty::SecondarySmpsVersion);
        default:
            return 0;
    }
}

// The properties readProperty serves. Any other code fails with "Unknown property".
bool isKnownProperty (int property)
{
    return property == codeOf (DeviceProperty::DeviceId) || property == codeOf (DeviceProperty::SerialNumber) ||
           property == codeOf (DeviceProperty::PowerStatus) || property == codeOf (DeviceProperty::Issues) ||
           SimDeviceJson::isVersionProperty (property);
}

/** Library texts are 8-bit; a character that does not fit shows as '?'. */
juce::MemoryBlock toLatin1 (const juce::String& text)
{
    juce::MemoryBlock bytes;

    // Each code point becomes one byte. Values up to 255 are kept, so U+00E9 stays 0xE9, while
    // U+20AC becomes '?'.
    for (auto c : text)
    {
        const auto code = static_cast<juce::uint32> (c);
        const auto byte = static_cast<char> (code <= 255 ? code : '?');
        bytes.append (&byte, 1);
    }

    return bytes;
}

/** Finds "ZELVO_FW_VERSION=" followed by {major}.{minor} in the received bytes. */
std::optional<SimVersion> findVersionText (const juce::MemoryBlock& stream)
{
    static const juce::String marker ("ZELVO_FW_VERSION=");
    const auto* data = static_cast<const char*> (stream.getData());
    const auto size = static_cast<int> (stream.getSize());
    const auto markerLength = marker.length();

    // Tries every offset, so a marker whose text does not parse is skipped and the search moves on
    // to the next marker.
    for (int i = 0; i + markerLength <= size; ++i)
    {
        if (std::memcmp (data + i, marker.toRawUTF8(), static_cast<size_t> (markerLength)) != 0)
            continue;

        juce::String candidate;

        // Takes at most 24 digits, dots and minus signs after the marker. "ZELVO_FW_VERSION=3.12."
        // gives "3.12.", which is trimmed to "3.12" and read as 3.12.
        for (int j = i + markerLength; j < size && j < i + markerLength + 24; ++j)
        {
            const auto c = data[j];

            if (!((c >= '0' && c <= '9') || c == '.' || c == '-'))
                break;

            candidate += juce::String::charToString (static_cast<juce::juce_wchar> (c));
        }

        // A trailing dot ends a sentence, not the version.
        if (auto version = SimDeviceJson::parseVersion (candidate.trimCharactersAtEnd (".")))
            return version;
    }

    return std::nullopt;
}

/** One chain of devices on its port, as it is now: the turn that is plugged in, its power. */
struct LiveChain
{
    // turns[0] is the scenario's own device list and each laterChains entry follows it, so turn
    // indexes all of them.
    explicit LiveChain (SimChainSetup chainSetup)
        : setup (std::move (chainSetup))
        , powered (setup.speakersPowered)
    {
        turns.push_back (setup.devices);
        turns.insert (turns.end(), setup.laterChains.begin(), setup.laterChains.end());
    }

    // The current turn's devices. Callers such as flash and RefreshData change them in place.
    std::vector<SimDevice>& devices() { return turns[turn]; }

    /** Looks at the plug file. A new plug after an unplug brings the next chain in turn, its
        speakers as the scenario has them and no power status fetched yet. */
    void followPlug()
    {
        // An empty pluggedWhile file means the chain counts as always plugged. Otherwise it is
        // plugged while that file exists.
        const bool pluggedNow = setup.pluggedWhile == juce::File() || setup.pluggedWhile.exists();

        // Acts only on a change from unplugged to plugged. The first plug keeps turn 0 and each
        // later one advances and wraps. With two turns, plug, unplug, plug gives turn 1, and a
        // further replug gives turn 0.
        if (pluggedNow && !plugged)
        {
            if (everPlugged)
                turn = (turn + 1) % turns.size();

            everPlugged = true;
            // A replug drops the device count set by a controller restart and the fetched power,
            // so PowerStatus reads fail again until GetPowerStatus.
            answering.reset();
            powered = setup.speakersPowered;
            powerFetched = false;
        }

        plugged = pluggedNow;
    }

    SimChainSetup setup;
    std::vector<std::vector<SimDevice>> turns; // the scenario's devices, then laterChains
    size_t turn = 0;
    std::optional<int> answering; // how many devices answer since the controller's restart; none: all
    bool plugged = false;
    bool everPlugged = false;
    bool powered = false;
    bool powerFetched = false;
    // The power seen by the last GetPowerStatus. PowerStatus reads return this rather than
    // powered, so a SetPower shows only after the next fetch.
    bool poweredWhenFetched = false;
};

std::vector<LiveChain> liveChainsOf (const Scenario& scenario)
{
    // One LiveChain per setup, in scenario order. The index here is what sessionChain stores.
    std::vector<LiveChain> chains;

    for (auto& setup : scenario.chains())
        chains.emplace_back (setup);

    // The first looks at its plug at once, so tests see its devices before any call.
    chains.front().followPlug();
    return chains;
}
} // namespace

struct SimulatedChain::Impl
{
    // scenario is declared before chains, so chains is built from the moved-in member. lastError
    // starts as startupError, so the first GetError reports it.
    explicit Impl (Scenario s, const juce::String& startupError)
        : scenario (std::move (s))
        , chains (liveChainsOf (scenario))
        , lastError (startupError)
    {
        // Creates the call log's folder so that the appends in record can succeed.
        if (scenario.callLog != juce::File())
            scenario.callLog.getParentDirectory().createDirectory();
    }

    // Which upload is open. The session fields below describe it and mean something only while it
    // is not none.
    enum class Session
    {
        none,
        hex,
        ldr
    };

    // Guards every field below. call holds it only around the count, the fault check, the body and
    // the record, never while holding or waiting.
    std::mutex mutex;
    Scenario scenario;
    std::vector<LiveChain> chains;
    int selectedPort = -1;
    juce::String lastError;
    std::map<juce::String, int> callCounts;
    bool keepCalls = true;
    std::vector<SimCall> callList;
    juce::StringArray runningCalls;            // by name, in the order they started
    juce::StringArray overlappingCallList;     // see Scenario::failOverlappingCalls
    std::vector<std::unique_ptr<int>> handles; // never freed, so a deleted handle's address is never reused
    std::set<InterfaceHandle> liveHandles;
    // When the simulated link finishes the bytes already sent. waitLikeTheLink moves it forward.
    std::chrono::steady_clock::time_point linkBusyUntil{};
    Session session = Session::none;
    // The chain the upload started on, so that unplugging it is noticed even if another port is
    // selected later.
    size_t sessionChain = 0;
    int sessionDevice = 0;
    int sessionComponent = 0;
    int sessionTotalLength = 0;
    int sessionStartAddress = 0;
    // Grows in steps rather than by each part, so that an image of many parts is copied a few
    // times, not once per part (as a block's append would, where realloc cannot grow in place).
    juce::MemoryOutputStream stream;

    /** Runs one library call: the delays, the fault check, the body, and the record of the call. */
    template <typename Body>
    int call (const juce::String& name, std::vector<int> args, int transferBytes, Body&& body)
    {
        // Registered before holding or waiting, so a call that arrives while this one sleeps is
        // seen as overlapping.
        const RunningCall running (*this, name);

        // An overlapping call is refused before the hold, the delay and the count. It leaves
        // callCounts unchanged and cannot set off a fault or hold meant for a later call.
        if (running.overlapped.isNotEmpty())
            return refuseOverlappingCall (name, std::move (args), running.overlapped);

        // Both the hold and the link wait run without the mutex, so calls from other threads go on
        // meanwhile.
        holdIfAsked (name);
        waitLikeTheLink (transferBytes);

        const std::lock_guard<std::mutex> lock (mutex);
        // Counts from 1 for each name. The count goes up even when a fault answers instead, so nth
        // in a fault or a hold means the nth attempt.
        const auto count = ++callCounts[name];
        int result = 0;

        // The plug state is refreshed only here, and only for the selected chain.
        if (auto* chain = selectedChain())
            chain->followPlug();

        // A scheduled fault replaces the body entirely: only lastError changes, and the fault's
        // result is returned.
        if (const auto* fault = faultFor (name, count))
        {
            result = fault->result;
            lastError = fault->error;
        }
        else
        {
            result = body();
        }

        // Recorded after the body so that the line shows the real result.
        record ({name, std::move (args), result});
        return result;
    }

    /** Marks a call as running for as long as it lives; when calls that overlap are to fail,
        overlapped names the call that was already running (empty when none was). */
    struct RunningCall
    {
        RunningCall (Impl& implToUse, const juce::String& nameToUse)
            : impl (implToUse)
            , name (nameToUse)
        {
            const std::lock_guard<std::mutex> lock (impl.mutex);

            // overlapped names the most recently started call that is still running, and only when
            // failOverlappingCalls is set.
            if (impl.scenario.failOverlappingCalls && !impl.runningCalls.isEmpty())
                overlapped = impl.runningCalls[impl.runningCalls.size() - 1];

            impl.runningCalls.add (name);
        }

        ~RunningCall()
        {
            const std::lock_guard<std::mutex> lock (impl.mutex);
            // Removes one entry of that name. With the same name running twice, the first one
            // found goes, which still leaves the right number of entries.
            impl.runningCalls.remove (impl.runningCalls.indexOf (name));
        }

        Impl& impl;
        const juce::String name;
        juce::String overlapped;
    };

    /** A call that started while another one ran: it fails and does nothing, and says so. */
    int refuseOverlappingCall (const juce::String& name, std::vector<int> args, const juce::String& running)
    {
        const auto line = name + " started while " + running + " was running";
        const std::lock_guard<std::mutex> lock (mutex);
        overlappingCallList.add (line);

        if (scenario.overlappingCallLog != juce::File())
            scenario.overlappingCallLog.appendText (line + "\n", false, false, nullptr);

        // What each function answers when it fails; the others fail with 1.
        const auto result =
            juce::StringArray{"SetSerialPortIndex", "GetSerialPortPathsTotal", "GetError", "Revision"}.contains (name)
                ? 0
                : 1;
        // The overlap becomes the text that GetError reports.
        lastError = "Called while " + running + " was running";
        record ({name, std::move (args), result});
        return result;
    }

    /** Blocks the scenario's held call until its file exists; a minute at most, so a test that
        never lets go cannot hang the run. */
    void holdIfAsked (const juce::String& name)
    {
        using namespace std::chrono;

        // Every hold that names this call is checked. When several match, their waits run one
        // after another.
        for (const auto& hold : scenario.holds)
        {
            if (hold.call != name)
                continue;

            {
                const std::lock_guard<std::mutex> lock (mutex);

                // Compares against the count this call is about to get. For nth 2, the first call
                // sees 0 + 1 and passes, and the second sees 1 + 1 and waits. The lock is released
                // before sleeping.
                if (callCounts[name] + 1 != hold.nth)
                    continue;
            }

            // heldFile lets the test see that the call is now waiting.
            if (hold.heldFile != juce::File())
                hold.heldFile.create();

            const auto deadline = steady_clock::now() + minutes (1);

            while (!hold.untilFile.exists() && steady_clock::now() < deadline)
                std::this_thread::sleep_for (milliseconds (5));
        }
    }

    /** A wait of the tool's virtual clock: held and counted as a call, logged when asked for. It
        touches no device, so neither a plug nor an overlap check applies. */
    void clockWait (int milliseconds)
    {
        const juce::String name ("ClockWait");
        holdIfAsked (name);

        // Counted under the mutex so that ClockWait holds and their nth work as they do for other
        // calls. No fault is looked up.
        const std::lock_guard<std::mutex> lock (mutex);
        ++callCounts[name];

        if (scenario.logClockWaits)
            record ({name, {milliseconds}, 0});
    }

    void waitLikeTheLink (int transferBytes)
    {
        using namespace std::chrono;
        // Every call waits at least callMs. Calls that carry data may wait longer.
        auto wakeUp = steady_clock::now() + milliseconds (scenario.callMs);

        // 250 bytes at 1000 bytes per second add 0.25 s after whichever is later, now or the end
        // of earlier parts. Two such parts sent back to back end 0.5 s after the first one
        // started.
        if (transferBytes > 0 && scenario.bytesPerSecond > 0)
        {
            const std::lock_guard<std::mutex> lock (mutex);
            // The link carries one part after the other; accumulating keeps short parts from rounding to nothing.
            linkBusyUntil = std::max (linkBusyUntil, steady_clock::now()) +
                            duration_cast<steady_clock::duration> (
                                duration<double> (double (transferBytes) / scenario.bytesPerSecond));
            wakeUp = std::max (wakeUp, linkBusyUntil);
        }

        if (wakeUp > steady_clock::now())
            std::this_thread::sleep_until (wakeUp);
    }

    const SimFault* faultFor (const juce::String& name, int count) const
    {
        // nth is compared with the 1-based count from call. The first matching fault in list order
        // wins.
        for (const auto& fault : scenario.faults)
            if (fault.call == name && fault.nth == count)
                return &fault;

        return nullptr;
    }

    void record (SimCall simCall)
    {
        // Opened per line: a reader in another process sees every call at once, without an fsync per call.
        if (scenario.callLog != juce::File())
            scenario.callLog.appendText (simCall.toString() + "\n", false, false, nullptr);

        // When calls are not kept, only the call log file receives lines.
        if (keepCalls)
            callList.push_back (std::move (simCall));
    }

    // The default failure value is 1. SetSerialPortIndex passes 0 because it answers 1 on success.
    int fail (const juce::String& error, int failureValue = 1)
    {
        lastError = error;
        return failureValue;
    }

    // Both failures set lastError, so that GetError can say why.
    bool isLive (InterfaceHandle handle)
    {
        if (liveHandles.count (handle) > 0)
            return true;

        lastError = handle == nullptr ? "Null interface handle" : "Unknown interface handle";
        return false;
    }

    /** An upload whose chain was unplugged since it started cannot go on. */
    bool chainGoneDuringUpload() const { return session != Session::none && !chains[sessionChain].plugged; }

    // Only meaningful when selectedChain is not null. The Start calls reach it only after deviceAt
    // has succeeded, which needs a chain.
    size_t selectedChainIndex() { return static_cast<size_t> (selectedChain() - chains.data()); }

    /** The chain on the selected port; none when no port is selected or none hangs there. */
    LiveChain* selectedChain()
    {
        // An out-of-range index or a port with an empty name selects nothing. Otherwise the first
        // chain whose port name matches is used.
        if (!juce::isPositiveAndBelow (selectedPort, scenario.ports.size()) || scenario.ports[selectedPort].isEmpty())
            return nullptr;

        for (auto& chain : chains)
            if (chain.setup.port == scenario.ports[selectedPort])
                return &chain;

        return nullptr;
    }

    int deviceCount()
    {
        const auto* chain = selectedChain();

        // An unplugged chain has no devices.
        if (chain == nullptr || !chain->plugged)
            return 0;

        const auto listed = static_cast<int> (chain->turns[chain->turn].size());
        // Four listed devices with two answering after a restart give 2. Without a restart count,
        // all four answer.
        return std::min (listed, chain->answering.value_or (listed));
    }

    SimDevice* deviceAt (int position)
    {
        // Positions at or past deviceCount fail even where the turn lists more devices, such as
        // those silent after a restart.
        if (juce::isPositiveAndBelow (position, deviceCount()))
            return &selectedChain()->devices()[static_cast<size_t> (position)];

        lastError = "No device at position " + juce::String (position) + " on the selected port";
        return nullptr;
    }

    int readProperty (SimDevice& device, int property, int subIndex, int& value)
    {
        // The checks run in this order: the property, then the sub-index, then the value.
        if (!isKnownProperty (property))
            return fail ("Unknown property " + juce::String (property));

        const bool isVersion = SimDeviceJson::isVersionProperty (property);

        // Sub-index 0 works for any known property. Sub-index 1 works only for versions, where it
        // gives the minor.
        if (subIndex != 0 && !(isVersion && subIndex == 1))
            return fail ("Sub-index " + juce::String (subIndex) + " is not valid for property " +
                         juce::String (property));

        if (isVersion)
        {
            const auto found = device.versions.find (property);
            const auto refreshesLeft = device.bootRefreshesLeft.find (property);
            const auto readsLeft = device.bootReadsLeft.find (property);
            // A version is hidden while either boot counter for that property is above zero, and
            // the read then gives a default SimVersion. A property with no stored version reads
            // the same way.
            const bool booting = (refreshesLeft != device.bootRefreshesLeft.end() && refreshesLeft->second > 0) ||
                                 (readsLeft != device.bootReadsLeft.end() && readsLeft->second > 0);
            SimVersion version;

            if (found != device.versions.end() && !booting)
                version = found->second;

            // One read is the pair: it ends with the minor.
            if (subIndex == 1 && readsLeft != device.bootReadsLeft.end() && readsLeft->second > 0)
                --readsLeft->second;

            value = subIndex == 0 ? version.major : version.minor;
            return 0;
        }

        switch (property)
        {
            case codeOf (DeviceProperty::DeviceId):
                value = device.deviceId;
                return 0;
            case codeOf (DeviceProperty::SerialNumber):
                value = device.serialNumber;
                return 0;
            case codeOf (DeviceProperty::Issues):
                value = device.issues;
                return 0;
            case codeOf (DeviceProperty::PowerStatus):
                // Only read from a device of the selected chain.
                if (!selectedChain()->powerFetched)
                    return fail ("PowerStatus read before GetPowerStatus");

                // Reads 1 when the chain was powered at fetch time, and the device's own
                // powerStatusWhenOff otherwise. deviceAt already succeeded, so selectedChain is
                // not null here.
                value = selectedChain()->poweredWhenFetched ? 1 : device.powerStatusWhenOff;
                return 0;
            default:
                return fail ("Unknown property " + juce::String (property));
        }
    }

    /** A successful End: the device takes what it received. False, with the device as it was,
        when the state file cannot keep it: a flash that would be forgotten is no success. */
    bool flash (int position, int versionProperty, int flagToClear)
    {
        // Uses the session's chain rather than the selected one, and that chain's current turn.
        auto& chain = chains[sessionChain];
        auto& device = chain.devices()[static_cast<size_t> (position)];
        const auto before = device;

        if (versionProperty != 0)
        {
            // If the received bytes carry no readable version text, the stored version stays, but
            // the boot counters are still reset.
            if (const auto version = findVersionText (stream.getMemoryBlock()))
                device.versions[versionProperty] = *version;

            // The version reads as default until RefreshData has run bootRefreshes times and the
            // pair has been read bootReads times.
            device.bootRefreshesLeft[versionProperty] = scenario.bootRefreshes;
            device.bootReadsLeft[versionProperty] = scenario.bootReads;
        }

        // Clears the image-missing bit, such as NoValidPicImage after a PIC upload. A flag of 0
        // leaves deviceId unchanged.
        device.deviceId &= ~flagToClear;

        if (writeStateFile (chain))
            return true;

        // Restores the version, the counters and deviceId together.
        device = before;
        return false;
    }

    /** False, with the error text naming the file, when the chain's state file could not be written. */
    bool writeStateFile (LiveChain& chain)
    {
        const auto& file = chain.setup.stateFile;

        // Without a state file there is nothing to keep, so the flash counts as kept.
        if (file == juce::File())
            return true;

        auto object = std::make_unique<juce::DynamicObject>();
        // The file holds the chain's power and its current turn's devices in SimDeviceJson form.
        object->setProperty ("speakersPowered", chain.powered);
        object->setProperty ("devices", SimDeviceJson::listToVar (chain.devices()));
        const auto text = juce::JSON::toString (juce::var (object.release()));

        file.getParentDirectory().createDirectory();

        // replaceWithText writes beside the target and renames over it: a reader never sees half a file.
        if (file.replaceWithText (text))
            return true;

        lastError = "Could not write the state file " + file.getFullPathName();
        return false;
    }

    int closeUpload (Session kind, const juce::String& name)
    {
        // Closing the wrong kind of session, or none, fails and leaves the open session as it was.
        if (session != kind)
            return fail (name + " without an open upload (call the matching Start first)");

        session = Session::none;
        return 0;
    }
};

SimulatedChain::SimulatedChain (Scenario scenario, juce::String startupError, CallList callList)
    : impl (std::make_shared<Impl> (std::move (scenario), startupError))
{
    // With any other CallList, calls() stays empty and only the call log file receives lines.
    impl->keepCalls = callList == CallList::kept;
}

InterfaceHandle SimulatedChain::getHandle()
{
    // Stays null when a fault answers, because a fault skips the body.
    InterfaceHandle handle = nullptr;

    impl->call ("GetHandle", {}, 0,
                [&]
                {
                    // Each handle is a fresh int holding 1, 2, 3 and so on in order of creation.
                    // Its value is GetHandle's result and its address is the handle.
                    impl->handles.push_back (std::make_unique<int> (static_cast<int> (impl->handles.size()) + 1));
                    handle = impl->handles.back().get();
                    impl->liveHandles.insert (handle);
                    return *impl->handles.back();
                });

    return handle;
}

int SimulatedChain::deleteHandle (InterfaceHandle handle)
{
    return impl->call ("DeleteHandle", {}, 0,
                       [&]
                       {
                           if (!impl->isLive (handle))
                               return 1;

                           // The int stays allocated, so the address is never handed out again and
                           // later use is answered "Unknown interface handle".
                           impl->liveHandles.erase (handle);
                           return 0;
                       });
}

int SimulatedChain::revision()
{
    return impl->call ("Revision", {}, 0, [&] { return impl->scenario.revision; });
}

int SimulatedChain::getError (InterfaceHandle handle, char* buffer, int size)
{
    return impl->call ("GetError", {size}, 0,
                       [&]
                       {
                           // Refusals here keep the text they would otherwise replace. A null
                           // handle is answered too: it is how a failed GetHandle is explained.
                           if ((handle != nullptr && impl->liveHandles.count (handle) == 0) || buffer == nullptr)
                               return 0;

                           // Returns the full length, not the copied count. With lastError "abc"
                           // and size 2, the buffer gets "a" and a terminator and the result is 3,
                           // so a caller can retry with a bigger buffer.
                           const auto bytes = toLatin1 (impl->lastError);
                           const auto length = static_cast<int> (bytes.getSize());

                           // A size of zero or less copies nothing but still returns the length.
                           if (size > 0)
                           {
                               const auto copied = std::min (length, size - 1);
                               bytes.copyTo (buffer, 0, static_cast<size_t> (copied));
                               buffer[copied] = 0;
                           }

                           return length;
                       });
}

int SimulatedChain::getSerialPortPathsTotal (InterfaceHandle handle)
{
    // A dead handle answers 0 ports, the value this function gives on failure.
    return impl->call ("GetSerialPortPathsTotal", {}, 0,
                       [&] { return impl->isLive (handle) ? impl->scenario.ports.size() : 0; });
}

int SimulatedChain::getSerialPortName (InterfaceHandle handle, int index, char* buffer, int size)
{
    return impl->call ("GetSerialPortName", {index, size}, 0,
                       [&]
                       {
                           if (!impl->isLive (handle))
                               return 1;

                           if (buffer == nullptr)
                               return impl->fail ("GetSerialPortName: no buffer");

                           // The buffer is emptied first, so that a bad index leaves an empty
                           // string.
                           if (size > 0)
                               buffer[0] = 0;

                           if (!juce::isPositiveAndBelow (index, impl->scenario.ports.size()))
                               return impl->fail ("No serial port with index " + juce::String (index));

                           const auto bytes = toLatin1 (impl->scenario.ports[index]);

                           if (size > 0)
                           {
                               // Truncates to size - 1 and terminates. The result is 0 even when
                               // the name was cut.
                               const auto copied = std::min (static_cast<int> (bytes.getSize()), size - 1);
                               bytes.copyTo (buffer, 0, static_cast<size_t> (copied));
                               buffer[copied] = 0;
                           }

                           return 0;
                       });
}

int SimulatedChain::setSerialPortIndex (InterfaceHandle handle, int index)
{
    return impl->call ("SetSerialPortIndex", {index}, 0,
                       [&]
                       {
                           // This function answers 1 on success and 0 on any failure, including a
                           // dead handle.
                           if (!impl->isLive (handle))
                               return 0;

                           if (!juce::isPositiveAndBelow (index, impl->scenario.ports.size()))
                               return impl->fail ("No serial port with index " + juce::String (index), 0);

                           const auto& name = impl->scenario.ports[index];

                           // The port exists but cannot be opened, and the selection stays as it
                           // was.
                           if (impl->scenario.unopenablePorts.contains (name))
                               return impl->fail ("Could not open " + name, 0);

                           // Selecting a port with no chain is allowed; deviceCount then gives 0.
                           impl->selectedPort = index;
                           return 1;
                       });
}

int SimulatedChain::getNumDevices (InterfaceHandle handle, int* count)
{
    return impl->call ("GetNumDevices", {}, 0,
                       [&]
                       {
                           if (!impl->isLive (handle))
                               return 1;

                           if (count == nullptr)
                               return impl->fail ("GetNumDevices: no place for the count");

                           *count = impl->deviceCount();
                           return 0;
                       });
}

int SimulatedChain::refreshData (InterfaceHandle handle, int always0)
{
    return impl->call ("RefreshData", {always0}, 0,
                       [&]
                       {
                           if (!impl->isLive (handle))
                               return 1;

                           // Counts down every chain's current turn, not only the selected
                           // chain's. Counters already at 0 stay at 0.
                           for (auto& chain : impl->chains)
                               for (auto& device : chain.devices())
                                   for (auto& [property, left] : device.bootRefreshesLeft)
                                       if (left > 0)
                                           --left;

                           return 0;
                       });
}

int SimulatedChain::getDeviceProperties (InterfaceHandle handle, int device, int property, int subIndex, int* value)
{
    return impl->call ("GetDeviceProperties", {device, property, subIndex}, 0,
                       [&]
                       {
                           if (!impl->isLive (handle))
                               return 1;

                           if (value == nullptr)
                               return impl->fail ("GetDeviceProperties: no place for the value");

                           auto* simDevice = impl->deviceAt (device);

                           // deviceAt has already set lastError.
                           if (simDevice == nullptr)
                               return 1;

                           int read = 0;
                           const auto result = impl->readProperty (*simDevice, property, subIndex, read);

                           // The value is written only on success, so a failed read leaves the
                           // caller's value untouched.
                           if (result == 0)
                               *value = read;

                           return result;
                       });
}

int SimulatedChain::getPowerStatus (InterfaceHandle handle)
{
    return impl->call ("GetPowerStatus", {}, 0,
                       [&]
                       {
                           if (!impl->isLive (handle))
                               return 1;

                           // Also fails when no port is selected or the chain is unplugged, since
                           // deviceCount is then 0.
                           if (impl->deviceCount() == 0)
                               return impl->fail ("No devices on the selected port");

                           auto* chain = impl->selectedChain();
                           // A snapshot: PowerStatus reads use it until the next GetPowerStatus or
                           // replug.
                           chain->powerFetched = true;
                           chain->poweredWhenFetched = chain->powered;
                           return 0;
                       });
}

int SimulatedChain::setPower (InterfaceHandle handle, int device, unsigned char on)
{
    return impl->call ("SetPower", {device, static_cast<int> (on)}, 0,
                       [&]
                       {
                           // The device only has to exist, because power applies to the whole
                           // chain.
                           if (!impl->isLive (handle) || impl->deviceAt (device) == nullptr)
                               return 1;

                           auto* chain = impl->selectedChain();
                           chain->powered = on != 0;
                           // The new power goes to the chain's state file together with the
                           // current devices.
                           impl->writeStateFile (*chain);
                           return 0;
                       });
}

int SimulatedChain::getReport (InterfaceHandle handle, char* buffer, int size, int* length)
{
    return impl->call ("GetReport", {size}, 0,
                       [&]
                       {
                           if (!impl->isLive (handle))
                               return 1;

                           if (buffer == nullptr || length == nullptr)
                           {
                               if (length != nullptr)
                                   *length = 0;

                               return impl->fail ("GetReport: no buffer or no place for the length");
                           }

                           const auto bytes = toLatin1 (impl->scenario.libraryReport);
                           const auto full = static_cast<int> (bytes.getSize());

                           if (size > 0)
                           {
                               // Unlike GetError, this fills the whole buffer and adds a
                               // terminator only when room remains. A 10-byte report into size 10
                               // gets none, while *length gives the full size.
                               const auto copied = std::min (full, size);
                               bytes.copyTo (buffer, 0, static_cast<size_t> (copied));

                               if (copied < size)
                                   buffer[copied] = 0;
                           }

                           *length = full;
                           return 0;
                       });
}

int SimulatedChain::uploadHexStart (InterfaceHandle handle, int device, int component)
{
    return impl->call ("UploadHEXStart", {device, component}, 0,
                       [&]
                       {
                           if (!impl->isLive (handle) || impl->deviceAt (device) == nullptr)
                               return 1;

                           // Only targets 0 to 5 exist.
                           if (hexTargetProperty (component) == 0)
                               return impl->fail ("Unknown HEX upload target " + juce::String (component));

                           // Replaces any open session of either kind without closing it. The
                           // stream reset drops earlier bytes.
                           impl->session = Impl::Session::hex;
                           impl->sessionChain = impl->selectedChainIndex();
                           impl->sessionDevice = device;
                           impl->sessionComponent = component;
                           impl->stream.reset();
                           return 0;
                       });
}

int SimulatedChain::uploadHexPart (InterfaceHandle handle, const unsigned char* bytes, int length, int component)
{
    return impl->call (
        "UploadHEXPart", {length, component}, length,
        [&]
        {
            if (!impl->isLive (handle))
                return 1;

            // The unplug is checked before the arguments, so it wins over other errors.
            if (impl->chainGoneDuringUpload())
                return impl->fail ("The chain was unplugged during the upload");

            if (bytes == nullptr || length < 0)
                return impl->fail ("UploadHEXPart: no bytes or a negative length");

            if (impl->session != Impl::Session::hex)
                return impl->fail ("UploadHEXPart without an open HEX upload (call UploadHEXStart first)");

            // Parts must name the same target their Start opened.
            if (component != impl->sessionComponent)
                return impl->fail ("UploadHEXPart for target " + juce::String (component) + " while target " +
                                   juce::String (impl->sessionComponent) + " is open");

            impl->stream.write (bytes, static_cast<size_t> (length));
            return 0;
        });
}

int SimulatedChain::uploadHexEnd (InterfaceHandle handle, int component)
{
    return impl->call ("UploadHEXEnd", {component}, 0,
                       [&]
                       {
                           if (!impl->isLive (handle))
                               return 1;

                           if (impl->chainGoneDuringUpload())
                               return impl->fail ("The chain was unplugged during the upload");

                           // A mismatched target is checked only while a HEX session is open.
                           // Otherwise closeUpload reports the missing session.
                           if (impl->session == Impl::Session::hex && component != impl->sessionComponent)
                               return impl->fail ("UploadHEXEnd for target " + juce::String (component) +
                                                  " while target " + juce::String (impl->sessionComponent) +
                                                  " is open");

                           // The session closes before the flash, so a failed flash still ends the
                           // upload. The bytes stay in stream for lastReceivedStream.
                           if (impl->closeUpload (Impl::Session::hex, "UploadHEXEnd") != 0)
                               return 1;

                           // Only target 0 clears NoValidPicImage.
                           const auto flag = component == 0 ? NoValidPicImage : 0;
                           const auto kept = impl->flash (impl->sessionDevice, hexTargetProperty (component), flag);
                           return kept ? 0 : 1;
                       });
}

int SimulatedChain::uploadLdrStart (InterfaceHandle handle, int device, int totalLength, int startAddress)
{
    return impl->call (
        "UploadLDRStart", {device, totalLength, startAddress}, 0,
        [&]
        {
            if (!impl->isLive (handle) || impl->deviceAt (device) == nullptr)
                return 1;

            // Zero is allowed, and End then needs no parts.
            if (totalLength < 0)
                return impl->fail ("UploadLDRStart: negative total length " + juce::String (totalLength));

            if (startAddress != ldrBootloaderAddress && startAddress != ldrApplicationAddress &&
                startAddress != ldrFiltersAddress)
                return impl->fail ("Unknown LDR start address 0x" + juce::String::toHexString (startAddress));

            impl->session = Impl::Session::ldr;
            impl->sessionChain = impl->selectedChainIndex();
            impl->sessionDevice = device;
            impl->sessionTotalLength = totalLength;
            impl->sessionStartAddress = startAddress;
            impl->stream.reset();
            return 0;
        });
}

int SimulatedChain::uploadLdrPart (InterfaceHandle handle, const unsigned char* bytes, int length)
{
    return impl->call (
        "UploadLDRPart", {length}, length,
        [&]
        {
            if (!impl->isLive (handle))
                return 1;

            if (impl->chainGoneDuringUpload())
                return impl->fail ("The chain was unplugged during the upload");

            if (bytes == nullptr || length < 0)
                return impl->fail ("UploadLDRPart: no bytes or a negative length");

            if (impl->session != Impl::Session::ldr)
                return impl->fail ("UploadLDRPart without an open LDR upload (call UploadLDRStart first)");

            // Summed in 64 bits so that a huge length cannot wrap an int. With 60 bytes received
            // and a total of 100, a part of 50 gives 110 and fails without writing.
            if (static_cast<juce::int64> (impl->stream.getDataSize()) + length > impl->sessionTotalLength)
                return impl->fail ("UploadLDRPart: more bytes than the " + juce::String (impl->sessionTotalLength) +
                                   " announced");

            impl->stream.write (bytes, static_cast<size_t> (length));
            return 0;
        });
}

int SimulatedChain::uploadLdrEnd (InterfaceHandle handle)
{
    return impl->call (
        "UploadLDREnd", {}, 0,
        [&]
        {
            if (!impl->isLive (handle))
                return 1;

            if (impl->chainGoneDuringUpload())
                return impl->fail ("The chain was unplugged during the upload");

            // Ending short fails and keeps the session open, so more parts may still follow.
            if (impl->session == Impl::Session::ldr &&
                static_cast<int> (impl->stream.getDataSize()) != impl->sessionTotalLength)
                return impl->fail ("UploadLDREnd after " + juce::String (impl->stream.getDataSize()) + " of " +
                                   juce::String (impl->sessionTotalLength) + " announced bytes");

            if (impl->closeUpload (Impl::Session::ldr, "UploadLDREnd") != 0)
                return 1;

            const auto position = impl->sessionDevice;
            int property = 0, flag = 0;

            // The bootloader address updates the DSP bootloader version. The application address
            // updates the controller's app version at position 0, or elsewhere the DSP app version
            // while clearing NoValidDspImage. The filters address updates no version, though the
            // state file is still written.
            if (impl->sessionStartAddress == ldrBootloaderAddress)
                property = codeOf (DeviceProperty::DspBootloaderVersion);
            else if (impl->sessionStartAddress == ldrApplicationAddress && position == 0)
                property = codeOf (DeviceProperty::AppVersion);
            else if (impl->sessionStartAddress == ldrApplicationAddress)
            {
                property = codeOf (DeviceProperty::DspAppVersion);
                flag = NoValidDspImage;
            }

            if (!impl->flash (position, property, flag))
                return 1;

            // The controller restarts on its new application; the chain may come back with
            // another count of devices.
            if (position == 0 && impl->sessionStartAddress == ldrApplicationAddress &&
                impl->scenario.devicesAfterControllerRestart.has_value())
                impl->chains[impl->sessionChain].answering = impl->scenario.devicesAfterControllerRestart;

            return 0;
        });
}

void SimulatedChain::virtualClockWait (int milliseconds)
{
    // Goes around call, so there is no overlap check, no plug check and no fault.
    impl->clockWait (milliseconds);
}

std::vector<SimCall> SimulatedChain::calls() const
{
    const std::lock_guard<std::mutex> lock (impl->mutex);
    return impl->callList;
}

juce::StringArray SimulatedChain::callNames() const
{
    const std::lock_guard<std::mutex> lock (impl->mutex);
    juce::StringArray names;

    for (const auto& simCall : impl->callList)
        names.add (simCall.name);

    return names;
}

void SimulatedChain::clearCalls()
{
    const std::lock_guard<std::mutex> lock (impl->mutex);
    impl->callList.clear();
}

SimDevice SimulatedChain::deviceAt (int position) const
{
    const std::lock_guard<std::mutex> lock (impl->mutex);
    // Always the first chain's current turn, whatever port is selected and whether or not it is
    // plugged. An out-of-range position gives a default SimDevice.
    auto& devices = impl->chains.front().devices();

    if (juce::isPositiveAndBelow (position, devices.size()))
        return devices[static_cast<size_t> (position)];

    return {};
}

bool SimulatedChain::speakersPowered() const
{
    const std::lock_guard<std::mutex> lock (impl->mutex);
    return impl->chains.front().powered;
}

juce::MemoryBlock SimulatedChain::lastReceivedStream() const
{
    const std::lock_guard<std::mutex> lock (impl->mutex);
    // The bytes of the latest upload stay here until the next Start resets the stream.
    return impl->stream.getMemoryBlock();
}

juce::StringArray SimulatedChain::overlappingCalls() const
{
    const std::lock_guard<std::mutex> lock (impl->mutex);
    return impl->overlappingCallList;
}

void SimulatedChain::addFault (const SimFault& fault)
{
    const std::lock_guard<std::mutex> lock (impl->mutex);
    // Applies from the next call. Counts already made are not reset, so nth must be above the
    // current count for the fault to fire.
    impl->scenario.faults.push_back (fault);
}

void SimulatedChain::setLastError (const juce::String& text)
{
    const std::lock_guard<std::mutex> lock (impl->mutex);
    // Sets what the next GetError returns.
    impl->lastError = text;
}
} // namespace zelvo

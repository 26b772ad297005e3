#pragma once

#include "device/DeviceLibrary.h"

#include <juce_core/juce_core.h>

#include <map>
#include <mutex>
#include <optional>
#include <vector>

namespace zelvo
{
/** A firmware version as the simulated devices keep it. */
struct SimVersion
{
    int major = 0, minor = 0;
    bool operator== (const SimVersion& other) const noexcept { return major == other.major && minor == other.minor; }
};

/** One device on the simulated chain. */
struct SimDevice
{
    int deviceId = 0;
    std::map<int, SimVersion> versions; // by DeviceProperty (1, 2, 3, 4, 5, 8, 11, 12, 13)
    int serialNumber = 0;
    int issues = 0;
    int powerStatusWhenOff = 0;           // what property 7 reads while the speakers are off
    std::map<int, int> bootRefreshesLeft; // by DeviceProperty: reads 0.0 until this many more RefreshData calls
    std::map<int, int> bootReadsLeft;     // by DeviceProperty: reads 0.0 for this many more reads (major, then minor)
};

/** Makes the nth call (counted from 1 over the whole run) of a function fail. */
struct SimFault
{
    juce::String call; // function name without the "ZelvoAudio_" prefix, e.g. "UploadHEXPart"
    int nth = 1;
    int result = 1;
    juce::String error;
};

/** Holds the nth call of a function until a file exists, so a test can act while that call is
    in progress (a close request during an upload) without betting on how long it takes. */
struct SimHold
{
    juce::String call; // none when empty; "ClockWait" for a wait of the tool's virtual clock
    int nth = 1;
    juce::File untilFile;
    juce::File heldFile; // none when empty: created once the call has begun to wait, so a test knows
};

/** The devices on one port. The scenario's own keys (chainPort, devices, speakersPowered,
    stateFile, pluggedWhile, laterChains) describe the first chain; otherChains holds more. */
struct SimChainSetup
{
    juce::String port;
    std::vector<SimDevice> devices;
    bool speakersPowered = false;
    juce::File stateFile;    // none when empty
    juce::File pluggedWhile; // none when empty: always plugged in

    /** Each new plug (the file appears again after it was gone) brings the next of these, after
        the last the first chain again; each keeps what was flashed into it. */
    std::vector<std::vector<SimDevice>> laterChains;
};

/** What the simulated library is set up with; read from the scenario file. */
struct Scenario
{
    int revision = 17;
    juce::StringArray ports{"COM1", "COM3", "COM4"};
    juce::String chainPort{"COM3"};
    juce::StringArray unopenablePorts;
    bool speakersPowered = false;
    juce::String libraryReport;
    int bootRefreshes = 1;
    int bootReads = 0;
    std::optional<int> devicesAfterControllerRestart; // none: the count stays
    juce::File callLog;                               // none when empty
    bool logClockWaits = false; // the tool's virtual clock waits go into the call log as ClockWait(ms)
    juce::File stateFile;       // none when empty
    int callMs = 0;
    int bytesPerSecond = 0;
    std::vector<SimDevice> devices;
    std::vector<SimFault> faults;
    std::vector<SimHold> holds; // "hold": one, or a list
    juce::File pluggedWhile;    // none when empty
    std::vector<std::vector<SimDevice>> laterChains;
    std::vector<SimChainSetup> otherChains;

    /** The library must never be called from two threads at once. When this is set, a call that
        starts while another one runs fails without doing anything, and is named in
        overlappingCalls() and, when one is given, as a line of overlappingCallLog. Off, such a
        call runs as any other. */
    bool failOverlappingCalls = false;
    juce::File overlappingCallLog; // none when empty

    /** Every chain: the first (from the scenario's own keys), then otherChains. */
    std::vector<SimChainSetup> chains() const;

    /** A scenario and, when the text could not be used, why (the chain is then empty). */
    struct Parsed;

    /** Parses scenario JSON; relative paths are taken from baseFolder. */
    static Parsed fromJson (const juce::String& json, const juce::File& baseFolder = {});

    /** Reads and parses a scenario file; a missing or unreadable file is an error naming it. */
    static Parsed fromFile (const juce::File& file);

    /** The chain used when no scenario file is found. */
    static Scenario builtInDemo();
};

struct Scenario::Parsed
{
    Scenario scenario;
    juce::String error; // empty when the scenario was usable
};

/** One library call as the simulated chain saw it. */
struct SimCall
{
    juce::String name;     // without the "ZelvoAudio_" prefix
    std::vector<int> args; // int arguments in order; handle, buffers and byte pointers left out
    int result = 0;

    /** "Name(a, b) -> result", as written to the call log. */
    juce::String toString() const;
};

/** The simulated chain behind our stand-in for the maker's library. Thread-safe; every member
    named after a ZelvoAudio_ function behaves as that function does. Calls need a handle from
    getHandle() that was not deleted; a failing call sets the text getError() returns, which stays
    until the next failure. PowerStatus reads what the last getPowerStatus() fetched, and fails
    before the first one. */
class SimulatedChain
{
public:
    /** Whether calls() can list the calls made: a test in this process asks for it; the
        library the tool loads (a demo station may run for months) writes them only to the
        scenario's call log. */
    enum class CallList
    {
        kept,
        notKept
    };

    explicit SimulatedChain (Scenario scenario, juce::String startupError = {}, CallList callList = CallList::kept);

    InterfaceHandle getHandle();
    int deleteHandle (InterfaceHandle);
    int revision();
    int getError (InterfaceHandle, char* buffer, int size);
    int getSerialPortPathsTotal (InterfaceHandle);
    int getSerialPortName (InterfaceHandle, int index, char* buffer, int size);
    int setSerialPortIndex (InterfaceHandle, int index);
    int getNumDevices (InterfaceHandle, int* count);
    int refreshData (InterfaceHandle, int always0);
    int getDeviceProperties (InterfaceHandle, int device, int property, int subIndex, int* value);
    int getPowerStatus (InterfaceHandle);
    int setPower (InterfaceHandle, int device, unsigned char on);
    int getReport (InterfaceHandle, char* buffer, int size, int* length);
    int uploadHexStart (InterfaceHandle, int device, int component);
    int uploadHexPart (InterfaceHandle, const unsigned char* bytes, int length, int component);
    int uploadHexEnd (InterfaceHandle, int component);
    int uploadLdrStart (InterfaceHandle, int device, int totalLength, int startAddress);
    int uploadLdrPart (InterfaceHandle, const unsigned char* bytes, int length);
    int uploadLdrEnd (InterfaceHandle);

    /** A wait of the tool's virtual clock: counted as a call named "ClockWait" (which a hold may
        hold), and with logClockWaits written to the call log as ClockWait(ms) -> 0. */
    void virtualClockWait (int milliseconds);

    // For tests: what happened and what the first chain now holds (in its current turn).
    std::vector<SimCall> calls() const;
    juce::StringArray callNames() const; // names only, in order
    void clearCalls();
    SimDevice deviceAt (int position) const;
    bool speakersPowered() const;
    juce::MemoryBlock lastReceivedStream() const; // the bytes of the last upload session
    juce::StringArray overlappingCalls() const;   // "X started while Y was running", in order
    void addFault (const SimFault& fault);
    void setLastError (const juce::String& text);

private:
    struct Impl;
    std::shared_ptr<Impl> impl;
};

/** The DeviceLibrary seam over an in-process simulated chain (tests). It answers like the
    maker's library unless told to carry our library's simulated mark. */
class SimulatedDeviceLibrary final : public DeviceLibrary
{
public:
    explicit SimulatedDeviceLibrary (SimulatedChain& chainToUse, bool markedSimulated = false)
        : chain (chainToUse)
        , marked (markedSimulated)
    {
    }

    InterfaceHandle getHandle() override { return chain.getHandle(); }
    int deleteHandle (InterfaceHandle h) override { return chain.deleteHandle (h); }
    int revision() override { return chain.revision(); }
    int getError (InterfaceHandle h, char* b, int s) override { return chain.getError (h, b, s); }
    int getSerialPortPathsTotal (InterfaceHandle h) override { return chain.getSerialPortPathsTotal (h); }
    int getSerialPortName (InterfaceHandle h, int i, char* b, int s) override
    {
        return chain.getSerialPortName (h, i, b, s);
    }
    int setSerialPortIndex (InterfaceHandle h, int i) override { return chain.setSerialPortIndex (h, i); }
    int getNumDevices (InterfaceHandle h, int* c) override { return chain.getNumDevices (h, c); }
    int refreshData (InterfaceHandle h, int z) override { return chain.refreshData (h, z); }
    int getDeviceProperties (InterfaceHandle h, int d, int p, int s, int* v) override
    {
        return chain.getDeviceProperties (h, d, p, s, v);
    }
    int getPowerStatus (InterfaceHandle h) override { return chain.getPowerStatus (h); }
    int setPower (InterfaceHandle h, int d, unsigned char on) override { return chain.setPower (h, d, on); }
    int getReport (InterfaceHandle h, char* b, int s, int* l) override { return chain.getReport (h, b, s, l); }
    int uploadHexStart (InterfaceHandle h, int d, int c) override { return chain.uploadHexStart (h, d, c); }
    int uploadHexPart (InterfaceHandle h, const unsigned char* b, int l, int c) override
    {
        return chain.uploadHexPart (h, b, l, c);
    }
    int uploadHexEnd (InterfaceHandle h, int c) override { return chain.uploadHexEnd (h, c); }
    int uploadLdrStart (InterfaceHandle h, int d, int t, int a) override { return chain.uploadLdrStart (h, d, t, a); }
    int uploadLdrPart (InterfaceHandle h, const unsigned char* b, int l) override
    {
        return chain.uploadLdrPart (h, b, l);
    }
    int uploadLdrEnd (InterfaceHandle h) override { return chain.uploadLdrEnd (h); }
    bool isSimulated() const override { return marked; }
    void virtualClockWait (int milliseconds) override { chain.virtualClockWait (milliseconds); }

private:
    SimulatedChain& chain;
    const bool marked;
};
} // namespace zelvo

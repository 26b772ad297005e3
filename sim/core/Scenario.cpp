/*
 * Reads a scenario for the SimulatedChain from JSON text or a file, checking every key and value.
 * The result is a Parsed holding either the scenario or an error alongside an empty chain.
 * fromFile checks the file, reads it within the size limit and passes the text and its folder to
 * fromJson. fromJson checks the top-level keys, reads each present key through a helper in a fixed
 * order, then reads the devices, checks the chain and port rules, and last reads the state file.
 * Relative paths in the scenario resolve against its folder.
 */
#include "sim/core/SimulatedChain.h"

#include "core/RegularFile.h"

#include "sim/core/JsonFields.h"
#include "sim/core/SimDeviceJson.h"
#include "sim/core/SimFileLimits.h"

namespace zelvo
{
namespace
{
// Kept equal to sim/demo-chain.json, so a library without its file next to it shows the same chain.
const char* const builtInDemoJson = R"json({
  "revision": 17,
  "ports": ["COM1", "COM3", "COM4"],
  "chainPort": "COM3",
  "speakersPowered": false,
  "libraryReport": "ZelvoInterface simulated chain on COM3\r\nZelvo Deck 1001: platform 1.0, application 3.8\r\nZelvo Sola 2001: PIC 4.8, DSP 5.2, DSP bootloader 1.2\r\nZelvo Sola 2002 + Zelvo LMX: PIC 4.9, DSP 5.1 (image invalid), LMX 0.9\r\nAmplifier temperature 41 \u00b0C\r\n",
  "bootRefreshes": 1,
  "timing": { "callMs": 0, "bytesPerSecond": 46080 },
  "devices": [
    { "deviceId": 5, "platformVersion": "1.0", "appVersion": "3.8", "serialNumber": 1001, "issues": 0 },
    { "deviceId": 3, "appVersion": "4.8", "picBootloaderVersion": "1.1",
      "dspAppVersion": "5.2", "dspBootloaderVersion": "1.2",
      "primarySmpsAppVersion": "2.0", "primarySmpsBootloaderVersion": "1.0",
      "secondarySmpsVersion": "2.0", "serialNumber": 2001, "issues": 0 },
    { "deviceId": 68, "appVersion": "4.9", "picBootloaderVersion": "1.1",
      "dspAppVersion": "5.1", "dspBootloaderVersion": "1.1", "lmxAppVersion": "0.9",
      "primarySmpsAppVersion": "2.0", "primarySmpsBootloaderVersion": "1.0",
      "secondarySmpsVersion": "2.0", "serialNumber": 2002, "issues": 0 }
  ]
}
)json";

// A function-local table: scenarios may be parsed while other translation units are still
// being initialised (test tables built at start-up).
const juce::StringArray& knownCalls()
{
    // Names as a scenario writes them, without the ZelvoAudio_ prefix that readFaults strips.
    static const juce::StringArray calls{
        "GetHandle",         "DeleteHandle",       "Revision",      "GetError",       "GetSerialPortPathsTotal",
        "GetSerialPortName", "SetSerialPortIndex", "GetNumDevices", "RefreshData",    "GetDeviceProperties",
        "GetPowerStatus",    "SetPower",           "GetReport",     "UploadHEXStart", "UploadHEXPart",
        "UploadHEXEnd",      "UploadLDRStart",     "UploadLDRPart", "UploadLDREnd"};
    return calls;
}

// Returned with every error: a Scenario with its defaults but no ports and no chain port.
Scenario emptyChain()
{
    Scenario scenario;
    scenario.ports.clear();
    scenario.chainPort = {};
    return scenario;
}

Scenario::Parsed failed (const juce::String& error)
{
    return {emptyChain(), error};
}

// Appends to faults as it goes. When an item is bad the earlier ones are already appended, but
// fromJson then returns failed and drops the whole scenario.
bool readFaults (const juce::var& json, std::vector<SimFault>& faults, juce::String& error)
{
    const auto* array = json.getArray();

    if (array == nullptr)
    {
        error = "faults must be a list of objects";
        return false;
    }

    for (int i = 0; i < array->size(); ++i)
    {
        const auto& item = array->getReference (i);
        const auto where = "faults[" + juce::String (i) + "]";

        if (!JsonFields::checkObject (item, where, {"call", "nth", "result", "error"}, error))
            return false;

        SimFault fault;

        // call is the only required key; nth, result and error keep SimFault's defaults when left
        // out.
        if (!item.hasProperty ("call"))
        {
            error = where + " needs a \"call\"";
            return false;
        }

        if (!JsonFields::readString (item["call"], where + ".call", fault.call, error))
            return false;

        // "ZelvoAudio_GetReport" and "GetReport" are both taken, but the error message quotes the
        // text as written.
        if (fault.call.startsWith ("ZelvoAudio_"))
            fault.call = fault.call.substring (juce::String ("ZelvoAudio_").length());

        if (!knownCalls().contains (fault.call))
        {
            error = where + ".call names no library function: \"" + item["call"].toString() + "\"";
            return false;
        }

        if (item.hasProperty ("nth"))
        {
            if (!JsonFields::readInt (item["nth"], where + ".nth", fault.nth, error))
                return false;

            // "nth": 0 is a whole number, so readInt accepts it and this check gives the message
            // instead.
            if (fault.nth < 1)
            {
                error = where + ".nth must be 1 or more";
                return false;
            }
        }

        if (item.hasProperty ("result") &&
            !JsonFields::readInt (item["result"], where + ".result", fault.result, error))
            return false;

        if (item.hasProperty ("error") &&
            !JsonFields::readLatin1String (item["error"], where + ".error", fault.error, error))
            return false;

        faults.push_back (fault);
    }

    return true;
}

bool readTiming (const juce::var& json, Scenario& scenario, juce::String& error)
{
    // Unknown keys inside timing are refused like those at the top level, and each of its two
    // counts must be zero or more.
    if (!JsonFields::checkObject (json, "timing", {"callMs", "bytesPerSecond"}, error))
        return false;

    if (json.hasProperty ("callMs") &&
        !JsonFields::readNonNegativeInt (json["callMs"], "timing.callMs", scenario.callMs, error))
        return false;

    // An absent bytesPerSecond leaves the scenario's default in place.
    return !json.hasProperty ("bytesPerSecond") ||
           JsonFields::readNonNegativeInt (json["bytesPerSecond"], "timing.bytesPerSecond", scenario.bytesPerSecond,
                                           error);
}

bool readFile (const juce::var& json, const juce::String& where, const juce::File& baseFolder, juce::File& out,
               juce::String& error)
{
    juce::String path;

    if (!JsonFields::readString (json, where, path, error))
        return false;

    // An empty path gives the default File, which the checks below treat as no file. Any other
    // path, absolute or relative, goes through getChildFile on the scenario's folder.
    out = path.isEmpty() ? juce::File() : baseFolder.getChildFile (path);
    return true;
}

// Wraps a non-negative count in an optional, so an absent key stays empty and 0 stays distinct
// from no value.
bool readOptionalCount (const juce::var& json, const juce::String& where, std::optional<int>& out, juce::String& error)
{
    int count = 0;

    if (!JsonFields::readNonNegativeInt (json, where, count, error))
        return false;

    out = count;
    return true;
}

// Declared ahead of its definition so readHolds, which needs it, can come first.
bool readHold (const juce::var& json, const juce::File& baseFolder, SimHold& hold, juce::String& error);

/** One hold, or a list of them (each call of the list waits for its own file). */
bool readHolds (const juce::var& json, const juce::File& baseFolder, std::vector<SimHold>& holds, juce::String& error)
{
    // An array is read entry by entry; anything else, an object included, is read as one hold.
    // Each hold is appended before it is read, and a failure stops the loop.
    if (const auto* list = json.getArray())
    {
        for (const auto& entry : *list)
            if (!readHold (entry, baseFolder, holds.emplace_back(), error))
                return false;

        return true;
    }

    // A single hold is appended the same way as a list entry.
    return readHold (json, baseFolder, holds.emplace_back(), error);
}

bool readHold (const juce::var& json, const juce::File& baseFolder, SimHold& hold, juce::String& error)
{
    if (!JsonFields::checkObject (json, "hold", {"call", "nth", "untilFile", "heldFile"}, error))
        return false;

    if (!json.hasProperty ("call") || !json.hasProperty ("untilFile"))
    {
        error = "hold needs a \"call\" and an \"untilFile\"";
        return false;
    }

    // Unlike a fault's call, a hold's call keeps any ZelvoAudio_ prefix and must be given bare to
    // match knownCalls.
    if (!JsonFields::readString (json["call"], "hold.call", hold.call, error))
        return false;

    // The tool's virtual clock tells the simulated chain of its waits: a test may hold one too.
    if (!knownCalls().contains (hold.call) && hold.call != "ClockWait")
    {
        error = "hold.call names no library function: \"" + hold.call + "\"";
        return false;
    }

    if (json.hasProperty ("nth") && !JsonFields::readInt (json["nth"], "hold.nth", hold.nth, error))
        return false;

    // Checked whether or not nth was given, so SimHold's default nth is held to the same rule.
    if (hold.nth < 1)
    {
        error = "hold.nth must be 1 or more";
        return false;
    }

    if (!readFile (json["untilFile"], "hold.untilFile", baseFolder, hold.untilFile, error))
        return false;

    // An empty untilFile text reads as no file, which a hold cannot wait for.
    if (hold.untilFile == juce::File())
    {
        error = "hold.untilFile must name a file";
        return false;
    }

    // heldFile is optional; an empty text there also leaves it as no file.
    return !json.hasProperty ("heldFile") ||
           readFile (json["heldFile"], "hold.heldFile", baseFolder, hold.heldFile, error);
}

/** The text of the stream, never more than the size limit even if the file grew meanwhile. */
juce::String readLimited (juce::InputStream& stream)
{
    juce::MemoryBlock bytes;
    // createStringFromData reads the bytes as UTF-8 unless a byte-order mark names UTF-16.
    stream.readIntoMemoryBlock (bytes, SimFileLimits::maxFileSize);
    return juce::String::createStringFromData (bytes.getData(), (int) bytes.getSize());
}

/** The devices (and power) that an earlier run left in a chain's state file; the chain's own
    devices when there is none. */
juce::String readStateFile (const juce::File& file, std::vector<SimDevice>& devices, bool& speakersPowered)
{
    // No file named, or none on disk yet, leaves devices and speakersPowered as the scenario gave
    // them and returns no error.
    if (file == juce::File() || !file.exists())
        return {};

    // Every error here starts with "State file "; fromFile looks for that to avoid adding its own
    // prefix.
    const auto prefix = "State file " + file.getFullPathName() + ": ";
    const auto fileProblem = SimFileLimits::checkFile (file);

    if (fileProblem.isNotEmpty())
        return prefix + fileProblem;

    juce::FileInputStream stream (file);

    if (!stream.openedOk())
        return prefix + "could not be read (" + stream.getStatus().getErrorMessage() + ")";

    const auto text = readLimited (stream);
    // The text read gets the same checkJsonText test that fromJson applies to a scenario's text.
    const auto textProblem = SimFileLimits::checkJsonText (text);

    if (textProblem.isNotEmpty())
        return prefix + textProblem;

    juce::var json;
    const auto parsed = juce::JSON::parse (text, json);

    if (parsed.failed())
        return prefix + "is not valid JSON (" + parsed.getErrorMessage() + ")";

    juce::String error;

    if (!JsonFields::checkObject (json, "the file", {"speakersPowered", "devices"}, error))
        return prefix + error;

    // speakersPowered is written as soon as it is read, before the devices are checked.
    if (json.hasProperty ("speakersPowered") &&
        !JsonFields::readBool (json["speakersPowered"], "speakersPowered", speakersPowered, error))
        return prefix + error;

    // When the key is absent json["devices"] is a void var, and listFromVar is called with it
    // either way.
    auto read = SimDeviceJson::listFromVar (json["devices"], error);

    if (!read)
        return prefix + error;

    // The state's devices replace the chain's list as a whole.
    devices = *read;
    return {};
}

bool readLaterChains (const juce::var& json, const juce::String& where,
                      std::vector<std::vector<SimDevice>>& laterChains, juce::String& error)
{
    // The value must be a list whose entries are each a device list, e.g. [[{...}], [{...},
    // {...}]].
    const auto* array = json.getArray();

    if (array == nullptr)
    {
        error = where + " must be a list of device lists";
        return false;
    }

    for (int i = 0; i < array->size(); ++i)
    {
        auto devices = SimDeviceJson::listFromVar (array->getReference (i), error);

        if (!devices)
        {
            // listFromVar's message gets the entry's path in front, e.g. "laterChains[1]: ...".
            error = where + "[" + juce::String (i) + "]: " + error;
            return false;
        }

        laterChains.push_back (*devices);
    }

    return true;
}

/** The rules every chain keeps, whether the scenario's own or one of otherChains. */
bool checkChain (const SimChainSetup& chain, const juce::String& where, juce::String& error)
{
    // where already carries its separator: it is empty for the main chain and "otherChains[0]: "
    // for the first other chain.
    if (!chain.laterChains.empty() && chain.pluggedWhile == juce::File())
    {
        error = where + "laterChains needs pluggedWhile: a new plug brings the next chain";
        return false;
    }

    if (!chain.laterChains.empty() && chain.stateFile != juce::File())
    {
        error = where + "laterChains keep what was flashed in memory only; leave out stateFile";
        return false;
    }

    return true;
}

bool readStateFileInto (SimChainSetup& chain, juce::String& error)
{
    // readStateFile returns an error text that is empty on success; this turns it into the bool
    // result the other readers use.
    error = readStateFile (chain.stateFile, chain.devices, chain.speakersPowered);
    return error.isEmpty();
}

bool readOtherChain (const juce::var& json, const juce::String& where, const juce::File& baseFolder,
                     SimChainSetup& chain, juce::String& error)
{
    if (!JsonFields::checkObject (
            json, where, {"port", "devices", "speakersPowered", "stateFile", "pluggedWhile", "laterChains"}, error))
        return false;

    if (!json.hasProperty ("port"))
    {
        error = where + " needs a \"port\"";
        return false;
    }

    // has tests presence only. A key given as null still counts as present and then fails its type
    // check.
    const auto has = [&json] (const char* key) { return json.hasProperty (key); };

    // The && chain stops at the first failure, so error holds that key's message. Keys are read in
    // the written order.
    if (!(JsonFields::readLatin1String (json["port"], where + ".port", chain.port, error) &&
          (!has ("speakersPowered") ||
           JsonFields::readBool (json["speakersPowered"], where + ".speakersPowered", chain.speakersPowered, error)) &&
          (!has ("stateFile") ||
           readFile (json["stateFile"], where + ".stateFile", baseFolder, chain.stateFile, error)) &&
          (!has ("pluggedWhile") ||
           readFile (json["pluggedWhile"], where + ".pluggedWhile", baseFolder, chain.pluggedWhile, error)) &&
          (!has ("laterChains") ||
           readLaterChains (json["laterChains"], where + ".laterChains", chain.laterChains, error))))
        return false;

    // The devices are read after the other keys; the state file read below may then replace them.
    if (has ("devices"))
    {
        auto devices = SimDeviceJson::listFromVar (json["devices"], error);

        if (!devices)
        {
            error = where + ": " + error;
            return false;
        }

        chain.devices = *devices;
    }

    // Each other chain gets its chain rules and its state file checked here, as the main chain
    // gets them at the end of fromJson.
    return checkChain (chain, where + ": ", error) && readStateFileInto (chain, error);
}

bool readOtherChains (const juce::var& json, const juce::File& baseFolder, std::vector<SimChainSetup>& chains,
                      juce::String& error)
{
    const auto* array = json.getArray();

    if (array == nullptr)
    {
        error = "otherChains must be a list of objects";
        return false;
    }

    // Each entry starts from a fresh SimChainSetup, so keys it leaves out take the defaults rather
    // than the previous entry's values.
    for (int i = 0; i < array->size(); ++i)
    {
        SimChainSetup chain;

        if (!readOtherChain (array->getReference (i), "otherChains[" + juce::String (i) + "]", baseFolder, chain,
                             error))
            return false;

        chains.push_back (chain);
    }

    return true;
}

/** Each chain on a listed port of its own. */
bool checkPorts (const Scenario& scenario, juce::String& error)
{
    // Seeded with the main chain's port, so no other chain can share it.
    juce::StringArray taken{scenario.chainPort};

    for (size_t i = 0; i < scenario.otherChains.size(); ++i)
    {
        const auto& port = scenario.otherChains[i].port;
        const auto where = "otherChains[" + juce::String ((int) i) + "].port";

        // Each port must be listed and free. With ports COM1 and COM3 and chainPort COM3, an other
        // chain on COM3 fails as taken and one on COM2 as not one of the ports.
        if (!scenario.ports.contains (port))
        {
            error = where + " \"" + port + "\" is not one of the ports";
            return false;
        }

        if (taken.contains (port))
        {
            error = where + " \"" + port + "\" already has a chain";
            return false;
        }

        taken.add (port);
    }

    return true;
}
} // namespace

Scenario::Parsed Scenario::fromJson (const juce::String& jsonText, const juce::File& baseFolder)
{
    // A default baseFolder, which builtInDemo passes, resolves relative paths against the working
    // directory.
    const auto folder = baseFolder == juce::File() ? juce::File::getCurrentWorkingDirectory() : baseFolder;
    // The text is checked against the limits before it is parsed.
    const auto textProblem = SimFileLimits::checkJsonText (jsonText);

    if (textProblem.isNotEmpty())
        return failed (textProblem);

    juce::var json;
    const auto parsed = juce::JSON::parse (jsonText, json);

    if (parsed.failed())
        return failed ("not valid JSON (" + parsed.getErrorMessage() + ")");

    juce::String error;

    // Any top-level key outside this list fails the whole scenario.
    if (!JsonFields::checkObject (json, "the scenario",
                                  {"revision", "ports", "chainPort", "unopenablePorts", "speakersPowered",
                                   "libraryReport", "bootRefreshes", "bootReads", "devicesAfterControllerRestart",
                                   "callLog", "logClockWaits", "stateFile", "timing", "devices", "faults", "hold",
                                   "pluggedWhile", "laterChains", "otherChains"},
                                  error))
        return failed (error);

    Scenario scenario;
    const auto has = [&json] (const char* key) { return json.hasProperty (key); };

    // Keys are read in this order and the first failing one ends the chain; absent keys leave
    // Scenario's defaults.
    const bool ok =
        (!has ("revision") || JsonFields::readInt (json["revision"], "revision", scenario.revision, error)) &&
        (!has ("ports") || JsonFields::readStringArray (json["ports"], "ports", scenario.ports, error)) &&
        (!has ("chainPort") ||
         JsonFields::readLatin1String (json["chainPort"], "chainPort", scenario.chainPort, error)) &&
        (!has ("unopenablePorts") ||
         JsonFields::readStringArray (json["unopenablePorts"], "unopenablePorts", scenario.unopenablePorts, error)) &&
        (!has ("speakersPowered") ||
         JsonFields::readBool (json["speakersPowered"], "speakersPowered", scenario.speakersPowered, error)) &&
        (!has ("libraryReport") ||
         JsonFields::readLatin1String (json["libraryReport"], "libraryReport", scenario.libraryReport, error)) &&
        (!has ("bootRefreshes") ||
         JsonFields::readNonNegativeInt (json["bootRefreshes"], "bootRefreshes", scenario.bootRefreshes, error)) &&
        (!has ("bootReads") ||
         JsonFields::readNonNegativeInt (json["bootReads"], "bootReads", scenario.bootReads, error)) &&
        (!has ("devicesAfterControllerRestart") ||
         readOptionalCount (json["devicesAfterControllerRestart"], "devicesAfterControllerRestart",
                            scenario.devicesAfterControllerRestart, error)) &&
        (!has ("callLog") || readFile (json["callLog"], "callLog", folder, scenario.callLog, error)) &&
        (!has ("logClockWaits") ||
         JsonFields::readBool (json["logClockWaits"], "logClockWaits", scenario.logClockWaits, error)) &&
        (!has ("stateFile") || readFile (json["stateFile"], "stateFile", folder, scenario.stateFile, error)) &&
        (!has ("timing") || readTiming (json["timing"], scenario, error)) &&
        (!has ("faults") || readFaults (json["faults"], scenario.faults, error)) &&
        (!has ("hold") || readHolds (json["hold"], folder, scenario.holds, error)) &&
        (!has ("pluggedWhile") ||
         readFile (json["pluggedWhile"], "pluggedWhile", folder, scenario.pluggedWhile, error)) &&
        (!has ("laterChains") || readLaterChains (json["laterChains"], "laterChains", scenario.laterChains, error)) &&
        (!has ("otherChains") || readOtherChains (json["otherChains"], folder, scenario.otherChains, error));

    if (!ok)
        return failed (error);

    // Each call is appended to it; a pipe there would hold every call until someone reads it.
    if (scenario.callLog.exists() && !isRegularFile (scenario.callLog))
        return failed ("callLog " + scenario.callLog.getFullPathName() + " is not a regular file");

    // The main chain's devices are read after every other key and before the state file, which may
    // replace them.
    if (has ("devices"))
    {
        auto devices = SimDeviceJson::listFromVar (json["devices"], error);

        if (!devices)
            return failed (error);

        scenario.devices = *devices;
    }

    // chains().front() is the main chain built from the fields just read. An empty prefix makes
    // its messages start with the key name.
    if (!checkChain (scenario.chains().front(), {}, error) || !checkPorts (scenario, error))
        return failed (error);

    // The main chain's state file is read last, after every other check has passed; its error
    // already starts with "State file ".
    const auto stateError = readStateFile (scenario.stateFile, scenario.devices, scenario.speakersPowered);

    if (stateError.isNotEmpty())
        return failed (stateError);

    return {scenario, {}};
}

Scenario::Parsed Scenario::fromFile (const juce::File& file)
{
    const auto prefix = "Scenario file " + file.getFullPathName() + ": ";

    // A missing scenario file is an error, unlike a missing state file.
    if (!file.exists())
        return failed (prefix + "does not exist");

    const auto fileProblem = SimFileLimits::checkFile (file);

    if (fileProblem.isNotEmpty())
        return failed (prefix + fileProblem);

    juce::FileInputStream stream (file);

    if (!stream.openedOk())
        return failed (prefix + "could not be read (" + stream.getStatus().getErrorMessage() + ")");

    // The file's folder becomes the base, so relative paths in the scenario resolve beside the
    // file.
    auto parsed = fromJson (readLimited (stream), file.getParentDirectory());

    // State-file errors already name their own file, so only the other errors get the scenario
    // file's prefix.
    if (parsed.error.isNotEmpty() && !parsed.error.startsWith ("State file "))
        parsed.error = prefix + parsed.error;

    return parsed;
}

std::vector<SimChainSetup> Scenario::chains() const
{
    // The main chain is built from the scenario's own fields and comes first, followed by
    // otherChains in the order the file lists them.
    std::vector<SimChainSetup> all{{chainPort, devices, speakersPowered, stateFile, pluggedWhile, laterChains}};
    all.insert (all.end(), otherChains.begin(), otherChains.end());
    return all;
}

Scenario Scenario::builtInDemo()
{
    // Only the scenario is returned; any error from parsing the embedded text is dropped.
    return fromJson (builtInDemoJson).scenario;
}
} // namespace zelvo

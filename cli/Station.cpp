#include "cli/Station.h"

#include "cli/JsonResult.h"
#include "cli/StationRecord.h"
#include "cli/StationSighting.h"
#include "cli/StreamIsTerminal.h"
#include "cli/TerminalConsole.h"
#include "cli/TerminalDiscoveryView.h"
#include "cli/TerminalJobRunner.h"
#include "cli/TerminalPrompts.h"
#include "core/PrintableText.h"
#include "device/DeviceErrorText.h"
#include "device/LibraryHandle.h"
#include "device/SimulatedChainNotice.h"
#include "host/AppLogger.h"
#include "host/PropertiesSettingsStore.h"
#include "ui/DeviceDiscovery.h"
#include "update/UpdateRunner.h"

#include <memory>
#include <mutex>

namespace zelvo
{
namespace
{
constexpr int lookIntervalMs = 2000;

/** The chain being updated: what the station saw of it and what its run collects. */
struct ChainInProgress
{
    ChainSighting seen;  ///< the look before the update
    ChainSighting after; ///< the look after it (none when it was interrupted)
    JsonResult result;
    std::optional<StationChainEnd> end; ///< set as soon as its run has ended
};

class Station
{
public:
    Station (const CommandLineOptions& optionsToUse, DeviceLibrary& deviceToUse, Clock& clock,
             CommandLineStreams streams, Interruption* interruptionToUse)
        : options (optionsToUse)
        , device (deviceToUse)
        , interruption (interruptionToUse)
        , jsonStream (streams.json)
        , lineStream (streams.lines != nullptr ? streams.lines
                      : options.json           ? stderr
                                               : stdout)
        , console (lineStream)
        , prompts ({true, false, {}, std::nullopt}, lineStream, stdin)
        , jobs (lineStream, streamIsTerminal (lineStream))
        , session ({device, clock, console, prompts, jobs, settings})
        , discovery (session, view)
        , record (options.record.isEmpty() ? juce::File()
                                           : juce::File::getCurrentWorkingDirectory().getChildFile (options.record))
    {
        settings.notice = [this] (const juce::String& line) { console.printToConsole (line); };
        port = options.port.isNotEmpty() ? options.port : settings.getSetting (DeviceDiscovery::portSettingKey);

        if (interruption != nullptr)
            session.stop = &interruption->stopRequest();

        // After the controller's restart the chain is looked for on this port only: never on
        // another station's.
        session.detectDevices = [this] { discovery.probePort (findPort(), discovery.listPorts()); };
    }

    int run()
    {
        const Interruption::Scope interruptionHandlers (
            interruption, {[this] (const juce::String& line) { console.printToConsole (line); },
                           [this] (int exitCode) { return endNow (exitCode); }});

        if (device.isSimulated())
            console.printToConsole (SimulatedChainNotice::consoleLine);

        // Deleted when the station returns, whichever way it ends.
        const LibraryHandle libraryHandle (device);
        session.handle = libraryHandle.get();
        console.printToConsole (juce::String (JUCE_APPLICATION_NAME_STRING) + " version " +
                                JUCE_APPLICATION_VERSION_STRING);
        console.printToConsole ("ZelvoInterface revision " + juce::String (device.revision()));

        return runOnPort();
    }

private:
    int runOnPort()
    {
        if (port.isEmpty())
        {
            console.printToConsole ("No port to watch: give --port NAME (no port is remembered yet).");
            return exitUsage;
        }

        // Without a handle every call fails: the library's own words say why.
        if (session.handle == nullptr)
        {
            printDeviceError (session);
            return exitNoChain;
        }

        if (findPort() < 0)
        {
            console.printToConsole (unknownPortLine (port, discovery.listPorts()));
            return exitUsage;
        }

        // Before any device is touched: a chain must never be updated without its record.
        if (record != juce::File())
        {
            const auto problem = checkRecordFile (record);

            if (problem.isNotEmpty())
            {
                sayProblem ("The record file " + record.getFullPathName() + " cannot be used: " + problem + ".");
                return exitUsage;
            }
        }

        for (;;)
        {
            console.printToConsole ("Waiting for a chain on " + port);
            auto chain = waitForChain();

            // A chain that follows another without a gap is updated as soon as it is seen.
            while (chain.hasDevices())
            {
                const auto exitCode = updateChain (chain);

                if (exitCode.has_value())
                    return *exitCode;

                chain = waitUntilGone();
            }
        }
    }

    /** The port's index in the library's list (also as its /dev name, as the systemd unit's
        instance names it); -1 when it is not listed. */
    int findPort()
    {
        const auto ports = discovery.listPorts();
        return ports.indexOf (listedPortName (port, ports));
    }

    ChainSighting look (bool readSerials)
    {
        auto sighting = lookAtPort (session, portIndex, readSerials);

        // An adapter that was unplugged may come back under another index.
        if (!sighting.answered)
        {
            portIndex = findPort();
            sighting = lookAtPort (session, portIndex, readSerials);
        }

        return sighting;
    }

    /** Two looks in a row that see the same devices: a chain that is still being plugged together
        is not updated half. */
    ChainSighting waitForChain()
    {
        int previousCount = 0;

        for (;;)
        {
            const auto sighting = look (false);

            if (sighting.hasDevices() && sighting.count == previousCount)
                return look (true);

            previousCount = sighting.hasDevices() ? sighting.count : 0;
            session.clock().waitMs (lookIntervalMs);
        }
    }

    /** Waits until the updated chain is gone: no devices on two looks in a row (empty sighting
        returned), or another chain (returned, to be updated next). */
    ChainSighting waitUntilGone()
    {
        console.printToConsole ("Waiting for the chain on " + port + " to be unplugged");
        int emptyLooks = 0;

        for (;;)
        {
            session.clock().waitMs (lookIntervalMs);
            const auto sighting = look (true);

            if (!sighting.answered)
                continue;

            if (sighting.count == 0)
            {
                if (++emptyLooks == 2)
                    return {};

                continue;
            }

            emptyLooks = 0;

            if (updatedChain.isOtherChain (sighting))
            {
                console.printToConsole ("Another chain answers on " + port);
                return sighting;
            }
        }
    }

    /** Updates one chain and records it. An exit code when the station must end. */
    std::optional<int> updateChain (const ChainSighting& sighting)
    {
        auto chain = std::make_unique<ChainInProgress>();
        chain->seen = sighting;
        chain->result.simulated = device.isSimulated();

        if (session.stop != nullptr)
            session.stop->beginRun();

        {
            const std::lock_guard<std::mutex> lock (chainLock);
            current = chain.get();
        }

        console.printToConsole ("Chain found on " + port + ": " + juce::String (sighting.count) + " devices");

        UpdateResult update;
        session.updateObserver = &chain->result;
        session.numDevices = sighting.count;
        session.portName = port;
        const auto outcome = runUpdate (session, false, 0, update);
        session.updateObserver = nullptr;

        // The update has returned: its outcome is recorded as it is, whenever a stop comes now.
        if (session.stop != nullptr)
            session.stop->endRun();

        const auto end = chainEnd (outcome, update);

        // Read while the speakers are still on. The chain the record and the next looks name is
        // the one seen before the update: numbers that differ now are another chain's, which is
        // then taken in its turn.
        const auto after = update.interrupted ? ChainSighting() : look (true);
        updatedChain.clear();
        updatedChain.add (sighting);
        ChainIdentity seenBefore;
        seenBefore.add (sighting);

        if (!seenBefore.isOtherChain (after))
            updatedChain.add (after);

        const std::lock_guard<std::mutex> lock (chainLock);
        chain->after = after;
        chain->end = end;
        const bool recorded = recordChain (*chain);
        current = nullptr;

        if (update.interrupted)
            return end.exitCode;

        if (!recorded)
            return exitFailed;

        // A station runs for months: its log keeps the last part only, as at start.
        trimLogWhileRunning();

        // A stop that came while the chain was being recorded ends the station now, with the
        // chain's own exit code: the one its record names.
        if (session.stop != nullptr && session.stop->resumeWaiting())
        {
            console.printToConsole ("Station on " + port + " stopped");
            return end.exitCode;
        }

        return std::nullopt;
    }

    StationChainEnd chainEnd (UpdateOutcome outcome, const UpdateResult& update) const
    {
        StationChainEnd end;
        end.failureText = update.failureText();
        end.summaryText = update.summaryText();
        end.message = prompts.lastMessage;

        if (update.interrupted)
        {
            end.outcome = "interrupted";
            end.exitCode = session.stop->exitCode();
        }
        else if (outcome == UpdateOutcome::failed && update.failure.kind == FailureKind::noDevices)
        {
            // Gone between the look and the update's own count: nothing was updated.
            end.outcome = "no-devices";
            end.exitCode = exitNoChain;
            end.message = noDevicesLine (session.portName);
        }
        else
        {
            end.outcome = outcome == UpdateOutcome::finished ? "finished" : "failed";
            end.exitCode = outcome == UpdateOutcome::finished ? exitFinished : exitFailed;
        }

        return end;
    }

    /** Prints the chain's result line (and its JSON line) and appends it to the record. False
        when the record could not be written. Called with chainLock held. */
    bool recordChain (const ChainInProgress& chain)
    {
        const auto result =
            stationRecord (chain.result, *chain.end, port, juce::Time::getCurrentTime(), chain.seen, chain.after);
        const auto line = stationRecordLine (result);
        console.printToConsole (stationResultText (result));

        if (options.json)
        {
            std::fprintf (jsonStream, "%s\n", line.toRawUTF8());
            std::fflush (jsonStream);
        }

        if (record == juce::File())
            return true;

        const auto appended = appendToRecord (record, line);

        if (appended.wasOk())
            return true;

        // No chain may be updated without its record: the station stops here.
        sayProblem ("Could not append to the record file " + record.getFullPathName() + " (" +
                    appended.getErrorMessage() + "); the station stops so that no chain goes unrecorded.");
        return false;
    }

    /** A console line that also goes to standard error, where a service's log collects it. */
    void sayProblem (const juce::String& line)
    {
        console.printToConsole (line);

        if (lineStream != stderr)
            std::fprintf (stderr, "zelvo-update: %s\n", printableText (line).toRawUTF8());
    }

    /** A signal found no upload running: while waiting the station just ends; during a chain's
        run, the chain is recorded as interrupted first. */
    int endNow (int signalExitCode)
    {
        const std::lock_guard<std::mutex> lock (chainLock);

        if (current == nullptr)
        {
            console.printToConsole ("Station" + (port.isEmpty() ? juce::String() : " on " + port) + " stopped");
            return exitFinished;
        }

        if (!current->end.has_value())
        {
            StationChainEnd end;
            end.outcome = "interrupted";
            end.exitCode = signalExitCode;
            end.failureText = session.stop->interruptedLine();
            end.message = end.failureText;
            console.printToConsole (end.failureText);
            current->end = end;
        }

        recordChain (*current);
        return current->end->exitCode;
    }

    const CommandLineOptions& options;
    DeviceLibrary& device;
    Interruption* const interruption;
    std::FILE* jsonStream;
    std::FILE* lineStream;
    TerminalConsole console;
    TerminalPrompts prompts;
    TerminalJobRunner jobs;
    PropertiesSettingsStore settings;
    ChainSession session;
    TerminalDiscoveryView view;
    DeviceDiscovery discovery;
    const juce::File record;

    juce::String port; ///< set once, before any interruption can ask for it
    int portIndex = -1;
    ChainIdentity updatedChain;

    std::mutex chainLock;
    ChainInProgress* current = nullptr; ///< the chain being updated, guarded by chainLock
};
} // namespace

int runStation (const CommandLineOptions& options, DeviceLibrary& device, Clock& clock, CommandLineStreams streams,
                Interruption* interruption)
{
    Station station (options, device, clock, streams, interruption);
    return station.run();
}
} // namespace zelvo

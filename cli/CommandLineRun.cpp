#include "cli/CommandLineRun.h"

#include "cli/CommandLineOptions.h"
#include "cli/JsonResult.h"
#include "cli/Station.h"
#include "cli/StreamIsTerminal.h"
#include "cli/TerminalConsole.h"
#include "cli/TerminalDiscoveryView.h"
#include "cli/TerminalJobRunner.h"
#include "cli/TerminalPrompts.h"
#include "core/PrintableText.h"
#include "device/LibraryHandle.h"
#include "device/SharedDeviceLibrary.h"
#include "device/SimulatedChainNotice.h"
#include "device/SpeakerPower.h"
#include "host/AppLogger.h"
#include "host/PropertiesSettingsStore.h"
#include "host/StartupLines.h"
#include "host/ToolClock.h"
#include "report/ReportStarter.h"
#include "report/UserInputBlock.h"
#include "ui/DeviceDiscovery.h"
#include "update/ChainStatus.h"
#include "update/FinishUpdate.h"
#include "update/UpdateRunner.h"

namespace zelvo
{
using Command = CommandLineOptions::Command;

juce::String commandName (Command command)
{
    switch (command)
    {
        case Command::status:
            return "status";
        case Command::update:
            return "update";
        case Command::flash:
            return "flash";
        case Command::report:
            return "report";
        case Command::station:
            return "station";
        case Command::none:
            break;
    }

    return {};
}

namespace
{
/** The remembered port as the discovery sees it: --port stands in for it. */
class PortOverrideSettings final : public SettingsStore
{
public:
    PortOverrideSettings (SettingsStore& storeToUse, juce::String portToUse)
        : store (storeToUse)
        , portToTry (std::move (portToUse))
    {
    }

    juce::String getSetting (const juce::String& key) override
    {
        return key == DeviceDiscovery::portSettingKey && portToTry.isNotEmpty() ? portToTry : store.getSetting (key);
    }

    void setSetting (const juce::String& key, const juce::String& value) override { store.setSetting (key, value); }

    /** The port as the library lists it (--port may leave out "/dev/"). */
    void usePort (const juce::String& listedName) { portToTry = listedName; }

    const juce::String& port() const noexcept { return portToTry; }

private:
    SettingsStore& store;
    juce::String portToTry;
};

std::optional<ContactDetails> contactDetailsFrom (const CommandLineOptions& options)
{
    if (!options.hasContactDetails())
        return std::nullopt;

    return ContactDetails{options.name.value_or (""), options.country.value_or (""), options.email.value_or (""),
                          options.phone.value_or (""), options.comment.value_or ("")};
}

/** Everything one run needs, built from the options. */
struct Run
{
    Run (const CommandLineOptions& optionsToUse, DeviceLibrary& device, Clock& clockToUse, CommandLineStreams streams)
        : options (optionsToUse)
        , jsonStream (streams.json)
        , lineStream (streams.lines != nullptr ? streams.lines
                      : options.json           ? stderr
                                               : stdout)
        , console (lineStream)
        , prompts ({options.yes, streamIsTerminal (stdin), options.file, contactDetailsFrom (options)}, lineStream,
                   stdin)
        , jobs (lineStream, streamIsTerminal (lineStream))
        , settings (fileSettings, options.port)
        , session ({device, clockToUse, console, prompts, jobs, settings})
        , discovery (session, view)
    {
        session.detectDevices = [this] { discovery.detectDevices(); };
        session.updateObserver = &result;
        fileSettings.notice = [this] (const juce::String& line) { console.printToConsole (line); };
    }

    const CommandLineOptions& options;
    std::FILE* jsonStream;
    std::FILE* lineStream;
    TerminalConsole console;
    TerminalPrompts prompts;
    TerminalJobRunner jobs;
    PropertiesSettingsStore fileSettings;
    PortOverrideSettings settings;
    ChainSession session;
    TerminalDiscoveryView view;
    DeviceDiscovery discovery;
    JsonResult result;

    UpdateResult update;
    juce::String message;
};

int finish (Run& run, const juce::String& outcome, int exitCode)
{
    // The outcome is decided: a stop from now on is only asked for, so it can neither print a
    // second document nor turn this one's exit code into another.
    if (run.session.stop != nullptr)
        run.session.stop->endRun();

    if (run.options.json)
    {
        const auto json = run.result.toJson (commandName (run.options.command), outcome, exitCode,
                                             run.update.failureText(), run.update.summaryText(), run.message);
        std::fprintf (run.jsonStream, "%s\n", json.toRawUTF8());
        std::fflush (run.jsonStream);
    }

    return exitCode;
}

/** The line that says a run was ended at once by a signal, before it could finish. */
juce::String interruptedLine (const Run& run)
{
    switch (run.options.command)
    {
        case Command::update:
        case Command::flash:
            return run.session.stop->interruptedLine();
        case Command::status:
            return "Status check interrupted; nothing was written to the devices.";
        case Command::report:
            return "Report interrupted before it was done.";
        case Command::station:
        case Command::none:
            break;
    }

    return "Interrupted.";
}

/** Ends the run at once (no upload runs): the line, and the document a script waits for. */
int endRunNow (Run& run, int exitCode)
{
    const auto line = interruptedLine (run);
    run.console.printToConsole (line);

    if (run.options.json)
    {
        const auto json =
            run.result.toJson (commandName (run.options.command), "interrupted", exitCode, line + "\n", {}, line);
        std::fprintf (run.jsonStream, "%s\n", json.toRawUTF8());
    }

    return exitCode;
}

int runUpdateCommand (Run& run, bool manual)
{
    const auto outcome = runUpdate (run.session, manual, run.options.device.value_or (0), run.update);
    run.message = run.prompts.lastMessage;

    if (run.update.interrupted)
        return finish (run, "interrupted", run.session.stop->exitCode());

    switch (outcome)
    {
        case UpdateOutcome::finished:
            // A script must not take a chain with a device left alone for one brought up to date.
            return run.update.devicesLeftAlone > 0
                       ? finish (run, "finished-with-devices-left-alone", exitDevicesLeftAlone)
                       : finish (run, "finished", exitFinished);
        case UpdateOutcome::failed:
            if (run.update.failure.kind != FailureKind::noDevices)
                return finish (run, "failed", exitFailed);

            // The chain went between the discovery and the update's own count: as a discovery
            // that finds nothing, but saying so.
            run.message = noDevicesLine (run.session.portName);
            return finish (run, "no-devices", exitNoChain);
        case UpdateOutcome::quietEnd:
            break;
    }

    // A declined confirmation is the user's choice; any other quiet end is a failure.
    return run.prompts.declined ? finish (run, "cancelled", exitUsage) : finish (run, "failed", exitFailed);
}

int runStatusCommand (Run& run)
{
    const auto status = checkChainStatus (run.session, run.update);

    for (const auto& [position, decision] : status.decisions)
        run.result.componentPlanned (position, decision);

    if (status.failed)
        return finish (run, "failed", exitFailed);

    if (status.updateAvailable)
        return finish (run, "update-available", exitUpdateAvailable);

    return run.update.devicesLeftAlone > 0 ? finish (run, "up-to-date-with-devices-left-alone", exitDevicesLeftAlone)
                                           : finish (run, "up-to-date", exitFinished);
}

int runReportCommand (Run& run)
{
    const auto report = startReport (run.session, run.options.saveOnly);
    run.message = report.resultMessage;

    if (report.sent)
        return finish (run, "sent", exitFinished);

    if (report.saved && run.options.saveOnly)
        return finish (run, "saved", exitFinished);

    return finish (run, report.saved ? "saved-not-sent" : "failed", exitFailed);
}

int runCommand (Run& run)
{
    switch (run.options.command)
    {
        case Command::status:
            return runStatusCommand (run);
        case Command::update:
            return runUpdateCommand (run, false);
        case Command::flash:
            return runUpdateCommand (run, true);
        case Command::report:
            return runReportCommand (run);
        case Command::station: // runs without the discovery of every port: runStation
        case Command::none:
            break;
    }

    return exitUsage;
}

} // namespace

juce::String listedPortName (const juce::String& port, const juce::StringArray& listedPorts)
{
    if (listedPorts.contains (port))
        return port;

    return !port.startsWith ("/") && listedPorts.contains ("/dev/" + port) ? "/dev/" + port : juce::String();
}

juce::String unknownPortLine (const juce::String& port, const juce::StringArray& listedPorts)
{
    return "Port \"" + port + "\" is not one the device library lists. " +
           (listedPorts.isEmpty() ? juce::String ("It lists no ports.")
                                  : "Ports it lists: " + listedPorts.joinIntoString (", "));
}

int runOnChain (const CommandLineOptions& options, DeviceLibrary& device, Clock& clock, CommandLineStreams streams,
                Interruption* interruption)
{
    Run run (options, device, clock, streams);
    auto& session = run.session;

    if (interruption != nullptr)
    {
        session.stop = &interruption->stopRequest();
        session.stop->beginRun();
    }

    const Interruption::Scope interruptionHandlers (
        interruption, {[&run] (const juce::String& line) { run.console.printToConsole (line); },
                       [&run] (int exitCode) { return endRunNow (run, exitCode); }});

    // First, so neither a person nor a script can take the demo chain for a real one.
    if (device.isSimulated())
        session.printToConsole (SimulatedChainNotice::consoleLine);

    run.result.simulated = device.isSimulated();

    // Deleted when this run returns, whichever way it ends.
    const LibraryHandle libraryHandle (device);
    session.handle = libraryHandle.get();
    session.printToConsole (juce::String (JUCE_APPLICATION_NAME_STRING) + " version " +
                            JUCE_APPLICATION_VERSION_STRING);
    session.printToConsole ("ZelvoInterface revision " + juce::String (device.revision()));

    // A port the library does not list would only be tried under an empty name. (Without a
    // handle it lists none; the discovery then says why.)
    if (options.port.isNotEmpty() && session.handle != nullptr)
    {
        const auto ports = run.discovery.listPorts();
        const auto listed = listedPortName (options.port, ports);

        if (listed.isEmpty())
        {
            session.printToConsole (unknownPortLine (options.port, ports));
            run.message = "unknown port " + options.port;
            return finish (run, "unknown-port", exitUsage);
        }

        run.settings.usePort (listed);
    }

    run.discovery.detectDevices();

    // --port is remembered only when devices answer on that very port.
    if (options.port.isNotEmpty() && session.numDevices > 0 && run.view.selectedPortText() == run.settings.port())
        run.fileSettings.setSetting (DeviceDiscovery::portSettingKey, run.settings.port());

    if (session.numDevices == 0)
    {
        session.printToConsole ("No Zelvo devices found");
        run.message = "No Zelvo devices found";
    }

    return session.numDevices > 0 ? runCommand (run) : finish (run, "no-devices", exitNoChain);
}

int runCommandLine (const CommandLineArguments& commandLine)
{
    const auto& arguments = commandLine.words;
    const auto options = parseCommandLine (arguments, commandLine.readAsLatin1);

    if (options.version)
    {
        std::puts (JUCE_APPLICATION_VERSION_STRING);
        return exitFinished;
    }

    if (options.help)
    {
        std::fputs (usageText (options.command).toRawUTF8(), stdout);
        return exitFinished;
    }

    if (options.error.isNotEmpty())
    {
        std::fprintf (stderr, "zelvo-update: %s\n\n%s", printableText (options.error).toRawUTF8(),
                      usageText (options.command).toRawUTF8());

        // A script that asked for JSON parses standard output whatever went wrong.
        if (options.json)
            std::printf ("%s\n",
                         JsonResult()
                             .toJson (commandName (options.command), "usage-error", exitUsage, {}, {}, options.error)
                             .toRawUTF8());

        return exitUsage;
    }

    // From here on a signal never cuts an upload in half, and a closed output ends nothing.
    auto& interruption = Interruption::listen();
    const auto& handlerFailure = interruption.installFailure();
    const bool writesFirmware =
        options.command == Command::update || options.command == Command::flash || options.command == Command::station;

    if (handlerFailure.isNotEmpty() && writesFirmware)
    {
        std::fprintf (stderr,
                      "zelvo-update: the stop handlers could not be installed (%s), so Ctrl+C or SIGTERM could "
                      "cut an upload in half; %s does not start.\n",
                      handlerFailure.toRawUTF8(), commandName (options.command).toRawUTF8());

        if (options.json)
            std::printf ("%s\n", JsonResult()
                                     .toJson (commandName (options.command), "not-started", exitFailed, {}, {},
                                              "the stop handlers could not be installed (" + handlerFailure + ")")
                                     .toRawUTF8());

        return exitFailed;
    }

    AppLogger logger (AppLogger::defaultLogFile());

    for (const auto& line : startupLines())
        writeToLog (line);

    // The arguments carry the report's contact details as typed: one log line, no control
    // characters, like the details in the report itself.
    juce::StringArray loggedArguments;

    for (const auto& argument : arguments)
        loggedArguments.add (oneLineField (argument));

    writeToLog ("zelvo-update " + loggedArguments.joinIntoString (" "));

    auto lineStream = options.json ? stderr : stdout;

    // Nothing of this command writes to a device: it goes on, and says that a stop ends it at once.
    if (handlerFailure.isNotEmpty())
        TerminalConsole (lineStream)
            .printToConsole ("The stop handlers could not be installed (" + handlerFailure +
                             "); Ctrl+C or SIGTERM ends this run at once.");

    // The logger has named it on standard error already; the console says it once more
    // among the run's lines, unless the console is standard error itself.
    if (logger.getOpeningFailure().isNotEmpty() && lineStream != stderr)
        TerminalConsole (lineStream).printToConsole (logger.getOpeningFailure());
    auto loaded = SharedDeviceLibrary::load (SharedDeviceLibrary::fileNextToExecutable());

    if (loaded.library == nullptr)
    {
        TerminalConsole (lineStream).printToConsole (loaded.error);

        if (options.json)
            std::printf ("%s\n",
                         JsonResult()
                             .toJson (commandName (options.command), "no-library", exitNoChain, {}, {}, loaded.error)
                             .toRawUTF8());

        return exitNoChain;
    }

    const auto chosen = chooseToolClock (*loaded.library);

    if (chosen.refusal.isNotEmpty())
    {
        TerminalConsole (lineStream).printToConsole (chosen.refusal);
        return exitUsage;
    }

    if (options.command == Command::station)
        return runStation (options, *loaded.library, *chosen.clock, {}, &interruption);

    return runOnChain (options, *loaded.library, *chosen.clock, {}, &interruption);
}
} // namespace zelvo

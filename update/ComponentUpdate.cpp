#include "update/ComponentUpdate.h"

#include "update/UpdateObserver.h"

#include "device/ComponentNames.h"
#include "device/FirmwareCatalogue.h"
#include "device/SpeakerPower.h"
#include "transfer/HexUploadJob.h"
#include "transfer/LdrUploadJob.h"
#include "transfer/RebootWaitJob.h"
#include "update/CheckedRead.h"
#include "update/VersionReadout.h"

namespace zelvo
{
namespace
{
constexpr int rebootSeconds = 10;
constexpr int unpluggedRebootWaitMs = 4000;
constexpr int rediscoveryWaitMs = 1000;
constexpr int dspRetryWaitMs = 1000;
constexpr int bootWaitMs = 1000;
constexpr int bootReads = 10;

// The step says on the console too when a refresh fails.
bool refresh (ChainSession& session, UpdateResult& result)
{
    return refreshOrSay (session, result, RefreshFailureLine::alsoOnConsole);
}

// Only a component whose version property is its own decides anything by its version; the
// others (the secondary SMPS pair, the DSP filters) are read as they always were.
std::optional<FirmwareVersion> readVersionOf (ChainSession& session, int position, FirmwareComponent component,
                                              UpdateResult& result)
{
    if (!readBackVerifies (component))
        return readComponentVersion (session, position, component);

    return readCheckedComponentVersion (session, position, component, result);
}

// The controller's restart may lose devices: each position the rediscovery no longer counts is
// named, and the walk ends before any of them is touched.
void reportLostPositions (ChainSession& session, int countBefore, UpdateResult& result)
{
    for (int position = juce::jmax (0, session.numDevices); position < countBefore; ++position)
    {
        sayFailure (session, result, UpdateLine::positionLost (position));
        result.chainShrank = true;
        result.failure.kind = FailureKind::chainChanged;
    }
}

// Right after an upload a processor that is still starting reads v0.0, as in the readout's boot
// wait: it is read again, a second apart, up to the tenth read, before the verdict. False when a
// refresh or read fails (its line is among the failure lines).
bool waitWhileStarting (ChainSession& session, int position, FirmwareComponent component, const juce::String& device,
                        int readsSoFar, FirmwareVersion& readBack, UpdateResult& result)
{
    for (int read = readsSoFar + 1; readBack == FirmwareVersion{} && read <= bootReads; ++read)
    {
        session.printToConsole (device + " still booting (v0.0), reading again: " + juce::String (read) + "/" +
                                juce::String (bootReads));
        session.clock().waitMs (bootWaitMs);

        if (!refresh (session, result))
            return false;

        const auto again = readVersionOf (session, position, component, result);

        if (!again.has_value())
            return false;

        readBack = *again;
    }

    return true;
}

void sayInterrupted (ChainSession& session, UpdateResult& result)
{
    if (result.interrupted)
        return;

    result.interrupted = true;
    result.failure.kind = FailureKind::interrupted;
    sayFailure (session, result, UpdateLine::interrupted (session.stop->lastFinishedUpload()));
}
} // namespace

bool stopRequestedHere (ChainSession& session, UpdateResult& result)
{
    if (result.interrupted)
        return true;

    if (session.stop == nullptr || !session.stop->stopBetweenSteps())
        return false;

    sayInterrupted (session, result);
    return true;
}

bool powerUpForUpdate (ChainSession& session, int position, UpdateResult& result)
{
    if (position <= 0 || powerUpOrSay (session, position))
        return true;

    // The controller may already be updated: the user must learn that the chain was left part-way.
    result.failureLines.push_back (UpdateLine::of (LineKind::powerUpFailed));
    return false;
}

namespace
{
/** The step's announcement through the lookup: English for the console, the session's
    language for the upload window's title. */
juce::String stepTitle (const TextLookup& lookup, int position, int numDevices, const juce::String& model,
                        const juce::String& part, FirmwareVersion target)
{
    return textOf (lookup, NEEDS_TRANS ("Step ({step}/{count}) \n{model} ({position}) updating {part} to {version}"),
                   {{"step", juce::String (position + 1)},
                    {"count", juce::String (numDevices)},
                    {"model", model},
                    {"position", juce::String (position)},
                    {"part", part},
                    {"version", target.toText()}});
}

/** Prints the step's announcement and returns it as the upload window's title. */
juce::String announceStep (ChainSession& session, int position, const juce::String& model, const juce::String& part,
                           FirmwareVersion target)
{
    session.printToConsole (stepTitle (asEnglish, position, session.numDevices, model, part, target));
    return stepTitle (session.textLookup, position, session.numDevices, model, part, target);
}

/** Gives a device 10 s to restart, behind the job runner's window. */
void waitForReboot (ChainSession& session, const juce::String& model)
{
    session.printToConsole ("Waiting for " + model + " to reboot");
    RebootWaitJob wait (session.clock(), rebootSeconds);
    session.seams.jobs.runJob (session.shownText (NEEDS_TRANS ("Waiting for {model} reboot"), {{"model", model}}),
                               wait);
}

/** Runs the component's upload job behind the job runner's window and returns how it ended;
    nothing for a component that has no way of being sent. */
std::optional<UploadOutcome> runUpload (ChainSession& session, int position, juce::MemoryBlock& image,
                                        FirmwareComponent component, const juce::String& stepText)
{
    if (isHexComponent (component))
    {
        HexUploadJob worker (session, position, image, component);
        session.seams.jobs.runJob (stepText, worker);
        return worker.outcome();
    }

    if (const auto startAddress = ldrStartAddressOf (component))
    {
        session.printToConsole ("Starting LDR thread with startAdress 0x" + juce::String::toHexString (*startAddress));
        LdrUploadJob worker (session, position, image, *startAddress);
        session.seams.jobs.runJob (stepText, worker);
        return worker.outcome();
    }

    return std::nullopt;
}

// True when the step ran to the readout; false at the first failure, whose line is among the failure lines.
bool runStep (ChainSession& session, int position, juce::MemoryBlock& image, FirmwareVersion target,
              FirmwareComponent component, UpdateResult& result, FirmwareVersion& before, FirmwareVersion& after,
              bool& uploadStarted)
{
    if (!powerUpForUpdate (session, position, result) || !refresh (session, result))
        return false;

    const auto current = readVersionOf (session, position, component, result);

    if (!current.has_value())
        return false;

    before = *current;

    juce::String model, part;
    componentNames (component, model, part);
    const auto stepText = announceStep (session, position, model, part, target);

    // A stop asked for before this point starts no upload; one asked for from here on waits for
    // the upload and its read-back (updateComponent ends the upload for the stop request).
    if (session.stop != nullptr && !session.stop->beginUpload())
    {
        sayInterrupted (session, result);
        return false;
    }

    uploadStarted = true;

    // A job that never got to run (its window could not open) ends on notStarted: no success.
    const auto upload = runUpload (session, position, image, component, stepText);

    if (!upload.has_value())
    {
        result.failureLines.push_back (UpdateLine::of (LineKind::unknownTarget));
        return false;
    }

    result.lastUpload = *upload;

    if (!upload->succeeded())
    {
        sayFailure (session, result, UpdateLine::uploadFailed (position, model, part, codeOf (upload->status)));
        return false;
    }

    if (needsUnpluggingToRestart (component, before.major))
    {
        session.seams.prompts.showMessage (
            MessageIcon::warning, session.shownText (NEEDS_TRANS ("Zelvo Update Tool")),
            session.shownText (NEEDS_TRANS ("Your Zelvo Deck needs to reboot.\nPlease disconnect all cables from the "
                                            "Zelvo Deck and plug them back in.")) +
                "\n");
        session.pause (unpluggedRebootWaitMs, session.shownText (NEEDS_TRANS ("Waiting for Zelvo Deck to restart")));
    }

    waitForReboot (session, model);

    // The controller's restart may change the chain: it is discovered anew.
    if (factsOf (component).restartsChain)
    {
        const auto countBefore = session.numDevices;
        session.detectDevices();
        session.pause (rediscoveryWaitMs, session.shownText (NEEDS_TRANS ("Searching for devices")));
        reportLostPositions (session, countBefore, result);
    }

    if (!powerUpForUpdate (session, position, result) || !refresh (session, result))
        return false;

    // A DSP that is still booting may not answer yet: that read counts as booting, its retry is checked.
    const bool dsp = factsOf (component).readBack == ReadBack::verifiedAfterDspBoot;
    auto readBack = dsp ? tryReadVersion (session, position, versionPropertyOf (component))
                        : readVersionOf (session, position, component, result);

    int reads = 1;

    if (dsp && (!readBack.has_value() || dspMayStillBoot (component, readBack->major)))
    {
        session.printToConsole ("Speaker " + juce::String (position) + " DSP was still booting, trying again");
        session.clock().waitMs (dspRetryWaitMs);

        if (!refresh (session, result))
            return false;

        readBack = readVersionOf (session, position, component, result);
        ++reads;
    }

    if (!readBack.has_value())
        return false;

    after = *readBack;

    // The filters' device word and the secondary SMPS's shared version say nothing of this upload:
    // no boot wait on them, and no verdict either way.
    if (!readBackVerifies (component))
    {
        reportUnverifiedUpload (session, result, position, model, part, target, after);
        return true;
    }

    if (!waitWhileStarting (session, position, component, model + " " + juce::String (position) + " " + part, reads,
                            after, result))
        return false;

    reportNewVersion (session, result, position, model, part, target, before, after);

    if (after != target)
        result.verdictMismatch = true;

    return true;
}
} // namespace

bool updateComponent (ChainSession& session, int position, juce::MemoryBlock& image, FirmwareVersion target,
                      FirmwareComponent component, UpdateResult& result)
{
    FirmwareVersion before, after;
    bool uploadStarted = false;
    const bool ranToReadout =
        runStep (session, position, image, target, component, result, before, after, uploadStarted);

    if (uploadStarted && session.stop != nullptr)
    {
        juce::String model, part;
        componentNames (component, model, part);
        const auto finished = ranToReadout ? model + " (" + juce::String (position) + ") " + part : juce::String();

        if (session.stop->endUpload (finished))
            sayInterrupted (session, result);
    }

    if (auto* observer = session.updateObserver)
    {
        if (ranToReadout)
            observer->componentUpdated (position, component, before, after, target);
        else if (uploadStarted || !result.interrupted)
            observer->componentFailed (position, component, before, target);
    }

    return ranToReadout;
}
} // namespace zelvo

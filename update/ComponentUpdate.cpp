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
bool refresh (ChainSession& session, UpdateTexts& texts)
{
    return refreshOrSay (session, texts, RefreshFailureLine::alsoOnConsole);
}

// Only a component whose version property is its own decides anything by its version; the
// others (the secondary SMPS pair, the DSP filters) are read as they always were.
std::optional<FirmwareVersion> readVersionOf (ChainSession& session, int position, FirmwareComponent component,
                                              UpdateTexts& texts)
{
    if (!readBackVerifies (component))
        return readComponentVersion (session, position, component);

    return readCheckedComponentVersion (session, position, component, texts);
}

// The controller's restart may lose devices: each position the rediscovery no longer counts is
// named, and the walk ends before any of them is touched.
void reportLostPositions (ChainSession& session, int countBefore, UpdateTexts& texts)
{
    for (int position = juce::jmax (0, session.numDevices); position < countBefore; ++position)
    {
        const auto line = position == 0 ? juce::String ("Zelvo Deck did not answer after its restart")
                                        : deviceNameAt (position) + " did not answer after the Zelvo Deck restart";
        session.printToConsole (line);
        texts.failureText << line << "\n";
        texts.chainShrank = true;
        texts.failure.kind = FailureKind::chainChanged;
    }
}

// Right after an upload a processor that is still starting reads v0.0, as in the readout's boot
// wait: it is read again, a second apart, up to the tenth read, before the verdict. False when a
// refresh or read fails (its line is in failureText).
bool waitWhileStarting (ChainSession& session, int position, FirmwareComponent component, const juce::String& device,
                        int readsSoFar, FirmwareVersion& readBack, UpdateTexts& texts)
{
    for (int read = readsSoFar + 1; readBack == FirmwareVersion{} && read <= bootReads; ++read)
    {
        session.printToConsole (device + " still booting (v0.0), reading again: " + juce::String (read) + "/" +
                                juce::String (bootReads));
        session.clock().waitMs (bootWaitMs);

        if (!refresh (session, texts))
            return false;

        const auto again = readVersionOf (session, position, component, texts);

        if (!again.has_value())
            return false;

        readBack = *again;
    }

    return true;
}

void sayInterrupted (ChainSession& session, UpdateTexts& texts)
{
    if (texts.interrupted)
        return;

    texts.interrupted = true;
    texts.failure.kind = FailureKind::interrupted;
    const auto line = session.stop->interruptedLine();
    session.printToConsole (line);
    texts.failureText << line << "\n";
}
} // namespace

bool stopRequestedHere (ChainSession& session, UpdateTexts& texts)
{
    if (texts.interrupted)
        return true;

    if (session.stop == nullptr || !session.stop->stopBetweenSteps())
        return false;

    sayInterrupted (session, texts);
    return true;
}

bool powerUpForUpdate (ChainSession& session, int position, UpdateTexts& texts)
{
    if (position <= 0 || powerUpOrSay (session, position))
        return true;

    // The controller may already be updated: the user must learn that the chain was left part-way.
    texts.failureText << "Failed to power up\n";
    return false;
}

namespace
{
/** Prints the step's announcement and returns it: it is also the upload window's title. */
juce::String announceStep (ChainSession& session, int position, const juce::String& model, const juce::String& part,
                           FirmwareVersion target)
{
    const auto stepText = "Step (" + juce::String (position + 1) + "/" + juce::String (session.numDevices) + ") \n" +
                          model + " (" + juce::String (position) + ") updating " + part + " to " + target.toText();
    session.printToConsole (stepText);
    return stepText;
}

/** Prints the upload failure line with the status the upload ended on and adds it to failureText. */
void reportUploadFailure (ChainSession& session, UpdateTexts& texts, int position, const juce::String& model,
                          const juce::String& part, UploadStatus status)
{
    const auto line = model + juce::String (position) + " " + part + " update failed during upload with code [" +
                      juce::String (codeOf (status)) + "]. Aborting.";
    session.printToConsole (line);
    texts.failureText << line << "\n";
}

/** Gives a device 10 s to restart, behind the job runner's window. */
void waitForReboot (ChainSession& session, const juce::String& model)
{
    session.printToConsole ("Waiting for " + model + " to reboot");
    RebootWaitJob wait (session.clock(), rebootSeconds);
    session.seams.jobs.runJob ("Waiting for " + model + " reboot", wait);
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

// True when the step ran to the readout; false at the first failure, whose line is in failureText.
bool runStep (ChainSession& session, int position, juce::MemoryBlock& image, FirmwareVersion target,
              FirmwareComponent component, UpdateTexts& texts, FirmwareVersion& before, FirmwareVersion& after,
              bool& uploadStarted)
{
    if (!powerUpForUpdate (session, position, texts) || !refresh (session, texts))
        return false;

    const auto current = readVersionOf (session, position, component, texts);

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
        sayInterrupted (session, texts);
        return false;
    }

    uploadStarted = true;

    // A job that never got to run (its window could not open) ends on notStarted: no success.
    const auto upload = runUpload (session, position, image, component, stepText);

    if (!upload.has_value())
    {
        texts.failureText << "Unknown target ID\n";
        return false;
    }

    texts.lastUpload = *upload;

    if (!upload->succeeded())
    {
        reportUploadFailure (session, texts, position, model, part, upload->status);
        return false;
    }

    if (needsUnpluggingToRestart (component, before.major))
    {
        session.seams.prompts.showMessage (MessageIcon::warning, "Zelvo Update Tool",
                                           "Your Zelvo Deck needs to reboot.\nPlease disconnect all cables from the "
                                           "Zelvo Deck and plug them back in.\n");
        session.pause (unpluggedRebootWaitMs, "Waiting for Zelvo Deck to restart");
    }

    waitForReboot (session, model);

    // The controller's restart may change the chain: it is discovered anew.
    if (factsOf (component).restartsChain)
    {
        const auto countBefore = session.numDevices;
        session.detectDevices();
        session.pause (rediscoveryWaitMs, "Searching for devices");
        reportLostPositions (session, countBefore, texts);
    }

    if (!powerUpForUpdate (session, position, texts) || !refresh (session, texts))
        return false;

    // A DSP that is still booting may not answer yet: that read counts as booting, its retry is checked.
    const bool dsp = factsOf (component).readBack == ReadBack::verifiedAfterDspBoot;
    auto readBack = dsp ? tryReadVersion (session, position, versionPropertyOf (component))
                        : readVersionOf (session, position, component, texts);

    int reads = 1;

    if (dsp && (!readBack.has_value() || dspMayStillBoot (component, readBack->major)))
    {
        session.printToConsole ("Speaker " + juce::String (position) + " DSP was still booting, trying again");
        session.clock().waitMs (dspRetryWaitMs);

        if (!refresh (session, texts))
            return false;

        readBack = readVersionOf (session, position, component, texts);
        ++reads;
    }

    if (!readBack.has_value())
        return false;

    after = *readBack;

    // The filters' device word and the secondary SMPS's shared version say nothing of this upload:
    // no boot wait on them, and no verdict either way.
    if (!readBackVerifies (component))
    {
        reportUnverifiedUpload (session, texts, position, model, part, target, after);
        return true;
    }

    if (!waitWhileStarting (session, position, component, model + " " + juce::String (position) + " " + part, reads,
                            after, texts))
        return false;

    reportNewVersion (session, texts, position, model, part, target, before, after);

    if (after != target)
        texts.verdictMismatch = true;

    return true;
}
} // namespace

bool updateComponent (ChainSession& session, int position, juce::MemoryBlock& image, FirmwareVersion target,
                      FirmwareComponent component, UpdateTexts& texts)
{
    FirmwareVersion before, after;
    bool uploadStarted = false;
    const bool ranToReadout =
        runStep (session, position, image, target, component, texts, before, after, uploadStarted);

    if (uploadStarted && session.stop != nullptr)
    {
        juce::String model, part;
        componentNames (component, model, part);
        const auto finished = ranToReadout ? model + " (" + juce::String (position) + ") " + part : juce::String();

        if (session.stop->endUpload (finished))
            sayInterrupted (session, texts);
    }

    if (auto* observer = session.updateObserver)
    {
        if (ranToReadout)
            observer->componentUpdated (position, component, before, after, target);
        else if (uploadStarted || !texts.interrupted)
            observer->componentFailed (position, component, before, target);
    }

    return ranToReadout;
}
} // namespace zelvo

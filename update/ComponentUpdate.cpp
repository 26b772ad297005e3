#include "update/ComponentUpdate.h"

#include "update/UpdateObserver.h"

#include "device/SpeakerPower.h"
#include "transfer/HexUploadJob.h"
#include "transfer/LdrUploadJob.h"
#include "transfer/RebootWaitJob.h"
#include "update/CheckedRead.h"
#include "update/FirmwareCatalogue.h"
#include "update/VersionReadout.h"

namespace zelvo
{
namespace
{
constexpr int rebootSeconds = 10;
constexpr int unpluggedRebootWaitMs = 4000;
constexpr int rediscoveryWaitMs = 1000;
constexpr int dspRetryWaitMs = 1000;

bool refresh (ChainSession& session, UpdateTexts& texts)
{
    if (session.device().refreshData (session.handle, 0) == 0)
        return true;

    session.printToConsole ("Failed to refresh data");
    texts.failureText << "Failed to refresh data\n";
    return false;
}

// Controllers on these application versions do not restart by themselves: the user unplugs them.
bool controllerNeedsManualRestart (FirmwareVersion before) noexcept
{
    return before.major == 0 || before.major > 100;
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

bool isDspComponent (FirmwareComponent component) noexcept
{
    return component == FirmwareComponent::DspBootloader || component == FirmwareComponent::DspApp;
}

bool dspMayStillBoot (FirmwareVersion after) noexcept
{
    return after.major == 0 || after.major == 13 || after.major == 14;
}
} // namespace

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

/** Prints the upload failure line with the session's upload status and adds it to failureText. */
void reportUploadFailure (ChainSession& session, UpdateTexts& texts, int position, const juce::String& model,
                          const juce::String& part)
{
    const auto line = model + juce::String (position) + " " + part + " update failed during upload with code [" +
                      juce::String (codeOf (session.uploadStatus.load())) + "]. Aborting.";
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

/** The HEX upload job for one position and component; the image must outlive the job. */
std::unique_ptr<Job> makeHexWorker (ChainSession& session, int position, const juce::MemoryBlock& image,
                                    FirmwareComponent component)
{
    return std::make_unique<HexUploadJob> (session, position, image, component);
}

// True when the step ran to the readout; false at the first failure, whose line is in failureText.
bool runStep (ChainSession& session, int position, juce::MemoryBlock& image, FirmwareVersion target,
              FirmwareComponent component, UpdateTexts& texts, FirmwareVersion& before, FirmwareVersion& after)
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

    // A worker that never got to run must not leave the previous upload's success behind.
    session.uploadStatus = UploadStatus::notStarted;

    if (isHexComponent (component))
    {
        auto worker = makeHexWorker (session, position, image, component);
        session.seams.jobs.runJob (stepText, *worker);
    }
    else if (const auto startAddress = ldrStartAddressOf (component))
    {
        session.printToConsole ("Starting LDR thread with startAdress 0x" + juce::String::toHexString (*startAddress));
        LdrUploadJob worker (session, position, image, *startAddress);
        session.seams.jobs.runJob (stepText, worker);
    }
    else
    {
        texts.failureText << "Unknown target ID\n";
        return false;
    }

    if (session.uploadStatus.load() != UploadStatus::succeeded)
    {
        reportUploadFailure (session, texts, position, model, part);
        return false;
    }

    if (component == FirmwareComponent::ControllerApp && controllerNeedsManualRestart (before))
    {
        session.seams.prompts.showMessage (MessageIcon::warning, "Zelvo Update Tool",
                                           "Your Zelvo Deck needs to reboot.\nPlease disconnect all cables from the "
                                           "Zelvo Deck and plug them back in.\n");
        session.pause (unpluggedRebootWaitMs, "Waiting for Zelvo Deck to restart");
    }

    waitForReboot (session, model);

    if (component == FirmwareComponent::ControllerApp)
    {
        session.detectDevices();
        session.pause (rediscoveryWaitMs, "Searching for devices");
    }

    if (!powerUpForUpdate (session, position, texts) || !refresh (session, texts))
        return false;

    // A DSP that is still booting may not answer yet: that read counts as booting, its retry is checked.
    const bool dsp = isDspComponent (component);
    auto readBack = dsp ? tryReadVersion (session, position, versionPropertyOf (component))
                        : readVersionOf (session, position, component, texts);

    if (dsp && (!readBack.has_value() || dspMayStillBoot (*readBack)))
    {
        session.printToConsole ("Speaker " + juce::String (position) + " DSP was still booting, trying again");
        session.clock().waitMs (dspRetryWaitMs);

        if (!refresh (session, texts))
            return false;

        readBack = readVersionOf (session, position, component, texts);
    }

    if (!readBack.has_value())
        return false;

    after = *readBack;
    reportNewVersion (session, texts, position, model, part, target, before, after);

    if (after != target && readBackVerifies (component))
        texts.verdictMismatch = true;

    return true;
}
} // namespace

bool updateComponent (ChainSession& session, int position, juce::MemoryBlock& image, FirmwareVersion target,
                      FirmwareComponent component, UpdateTexts& texts)
{
    FirmwareVersion before, after;
    const bool ranToReadout = runStep (session, position, image, target, component, texts, before, after);

    if (auto* observer = session.updateObserver)
    {
        if (ranToReadout)
            observer->componentUpdated (position, component, before, after, target);
        else
            observer->componentFailed (position, component, before, target);
    }

    return ranToReadout;
}
} // namespace zelvo

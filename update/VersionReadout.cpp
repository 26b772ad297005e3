/*
 * Reads the controller's and each loudspeaker's firmware versions into readouts and turns finished
 * components into closing-box lines. Each reader refreshes the library's values, reads the device
 * ID, then polls the application version until it stops looking like a booting value, printing
 * each step on the console. Reads whose value decides an update go through the checked readers,
 * which are handed the result; shown-only values fall back to zeros. The observer hears of a
 * readout only after every read succeeded, and the report functions end in saySummary or
 * sayFailure.
 */
#include "update/VersionReadout.h"

#include "device/DeviceProperty.h"
#include "device/FirmwareCatalogue.h"
#include "device/PropertyRead.h"
#include "update/CheckedRead.h"
#include "update/UpdateObserver.h"

namespace zelvo
{
namespace
{
// The polling loops start at attempt 1 and stop before bootAttempts, so a readout waits at most 9
// times 1000 ms, about 9 s, and reads the version at most 10 times.
constexpr int bootWaitMs = 1000;
constexpr int bootAttempts = 10;

// Shown only: a failed read leaves the value at 0, as it always has.
int readShownValue (ChainSession& session, int position, DeviceProperty property)
{
    int value = 0;
    (void) readProperty (session.device(), session.handle, position, property, 0, value);
    return value;
}

FirmwareVersion readShownVersion (ChainSession& session, int position, DeviceProperty property)
{
    // A failed read becomes a default FirmwareVersion, so the console line still has a version to
    // print.
    return tryReadVersion (session, position, property).value_or (FirmwareVersion{});
}

bool refresh (ChainSession& session, UpdateResult& result)
{
    // Every refresh here asks refreshOrSay for failureLinesOnly; the readers act only on the
    // returned bool.
    return refreshOrSay (session, result, RefreshFailureLine::failureLinesOnly);
}

// The console line of one component's version, e.g. "Speaker 1 PIC ApplicationCode v4.8".
juce::String readoutLine (int position, FirmwareComponent component, FirmwareVersion version)
{
    return deviceNameAt (position) + " " + factsOf (component).readoutLabel + " " + version.toText();
}

bool dspStillBooting (FirmwareVersion dspApp) noexcept
{
    // Any of the three tested values counts as still booting; a failed read shown as the default
    // version also matches through its major of 0.
    return dspApp.major == 14 || dspApp.minor == 15 || dspApp.major == 0;
}
} // namespace

ReadoutResult readControllerVersions (ChainSession& session, UpdateResult& result, ControllerReadout& readout)
{
    // Position 0 is the controller in every read below, and the readout is cleared first so a
    // failed return keeps nothing from an earlier call.
    constexpr int controller = 0;
    readout = {};

    if (!refresh (session, result))
        return ReadoutResult::failed;

    const auto deviceId = readCheckedValue (session, controller, DeviceProperty::DeviceId, result);

    if (!deviceId.has_value())
        return ReadoutResult::failed;

    readout.deviceId = *deviceId;

    // A device ID of 0 ends the readout before any version is read: the line is controllerTooOld
    // and the failure kind incompatible.
    if (readout.deviceId == 0)
    {
        result.failureLines.push_back (UpdateLine::of (LineKind::controllerTooOld));
        result.failure.kind = FailureKind::incompatible;
        return ReadoutResult::failed;
    }

    // A read that fails while the controller boots counts as "not up yet", like 0.0.
    const auto appVersion = versionPropertyOf (FirmwareComponent::ControllerApp);
    // tryReadVersion is not given the result, so a miss while booting is only retried and adds no
    // failure line.
    auto app = tryReadVersion (session, controller, appVersion);

    // Polls while the version is missing or equals 0.0, e.g. if the first read fails and attempt 3
    // reads 2.1, the loop stops after three waits; a refresh failure inside ends the readout as
    // failed.
    for (int attempt = 1; app.value_or (FirmwareVersion{}) == FirmwareVersion{} && attempt < bootAttempts; ++attempt)
    {
        session.clock().waitMs (bootWaitMs);

        if (!refresh (session, result))
            return ReadoutResult::failed;

        app = tryReadVersion (session, controller, appVersion);
        session.printToConsole (
            "Zelvo Deck Still booting, Version code: " + juce::String (app.value_or (FirmwareVersion{}).major) +
            " Attempt " + juce::String (attempt) + "/10");
    }

    // The version decides what is flashed: after the wait it must really have been read.
    if (!app.has_value() && !(app = readCheckedVersion (session, controller, appVersion, result)))
        return ReadoutResult::failed;

    // Reached only with a value, read either by the poll or by the final checked read, whose
    // failure has already returned.
    readout.app = *app;
    session.printToConsole ("Zelvo Deck deviceID: " + juce::String (readout.deviceId));
    session.printToConsole (readoutLine (controller, FirmwareComponent::ControllerApp, readout.app));

    // The app lines are printed before this checked read, so they stay on the console even when
    // the platform read fails the readout.
    const auto platform = readCheckedVersion (session, controller, DeviceProperty::PlatformVersion, result);

    if (!platform.has_value())
        return ReadoutResult::failed;

    readout.platform = *platform;

    // Called only when every read above succeeded; each failed return skips it.
    if (auto* observer = session.updateObserver)
        observer->controllerRead (readout);

    return ReadoutResult::ok;
}

ReadoutResult readLoudspeakerVersions (ChainSession& session, int position, UpdateResult& result,
                                       LoudspeakerReadout& readout)
{
    readout = {};

    if (!refresh (session, result))
        return ReadoutResult::failed;

    const auto deviceId = readCheckedValue (session, position, DeviceProperty::DeviceId, result);

    if (!deviceId.has_value())
        return ReadoutResult::failed;

    readout.deviceId = *deviceId;
    // A type that isLoudspeaker rejects returns skipped with only deviceId filled in: no versions,
    // no console lines and no observer call.
    const auto type = deviceTypeOf (readout.deviceId);

    if (!isLoudspeaker (type))
        return ReadoutResult::skipped;

    const auto dspAppVersion = versionPropertyOf (FirmwareComponent::DspApp);
    auto dspApp = tryReadVersion (session, position, dspAppVersion);

    // A device without a valid DSP image never finishes booting it: waiting would only lose time.
    // While it boots, a read that fails counts as "not up yet", like 0.x.
    if ((readout.deviceId & NoValidDspImage) == 0)
    {
        // Polls while the read failed or dspStillBooting holds, with the same limit of 9 waits as
        // the controller; a refresh failure ends the readout.
        for (int attempt = 1; (!dspApp.has_value() || dspStillBooting (*dspApp)) && attempt < bootAttempts; ++attempt)
        {
            session.clock().waitMs (bootWaitMs);

            if (!refresh (session, result))
                return ReadoutResult::failed;

            dspApp = tryReadVersion (session, position, dspAppVersion);
            // A failed read prints as the default version, so each attempt still gets its console
            // line.
            const auto shown = dspApp.value_or (FirmwareVersion{});
            session.printToConsole ("DSP Still booting, Version code: " + juce::String (shown.major) + "." +
                                    juce::String (shown.minor) + " Attempt " + juce::String (attempt) + "/10");
        }
    }

    // Whether the wait was skipped or ran out, a value read is kept, even one that still looks
    // booting; only a missing value gets one last checked read that can fail the readout.
    if (!dspApp.has_value() && !(dspApp = readCheckedVersion (session, position, dspAppVersion, result)))
        return ReadoutResult::failed;

    readout.dspApp = *dspApp;
    // Shown only: a failed serial read gives 0 and does not fail the readout.
    readout.serial = readShownValue (session, position, DeviceProperty::SerialNumber);

    // The DSP bootloader and PIC application versions decide updates, so each is a checked read
    // that ends the readout on failure, unlike the PIC bootloader below, which is shown only.
    const auto dspBoot = readCheckedComponentVersion (session, position, FirmwareComponent::DspBootloader, result);

    if (!dspBoot.has_value())
        return ReadoutResult::failed;

    readout.dspBoot = *dspBoot;

    const auto picApp = readCheckedComponentVersion (session, position, FirmwareComponent::PicApp, result);

    if (!picApp.has_value())
        return ReadoutResult::failed;

    readout.picApp = *picApp;
    readout.picBoot = readShownVersion (session, position, DeviceProperty::PicBootloaderVersion);

    const auto speaker = "Speaker " + juce::String (position);
    session.printToConsole (speaker + " DeviceID " + juce::String (readout.deviceId));
    session.printToConsole (readoutLine (position, FirmwareComponent::PicApp, readout.picApp));
    session.printToConsole (speaker + " PIC BootloaderCode " + readout.picBoot.toText());
    session.printToConsole (readoutLine (position, FirmwareComponent::DspApp, readout.dspApp));
    session.printToConsole (readoutLine (position, FirmwareComponent::DspBootloader, readout.dspBoot));
    session.printToConsole (speaker + " Serial " + juce::String (readout.serial));

    // Only the LoudspeakerWithLmx type reads an LMX version; for every other type lmxApp keeps the
    // value from the reset.
    if (type == DeviceType::LoudspeakerWithLmx)
    {
        const auto lmxApp = readCheckedComponentVersion (session, position, FirmwareComponent::LmxApp, result);

        if (!lmxApp.has_value())
            return ReadoutResult::failed;

        readout.lmxApp = *lmxApp;
        session.printToConsole (readoutLine (position, FirmwareComponent::LmxApp, readout.lmxApp));
    }

    if (auto* observer = session.updateObserver)
        observer->loudspeakerRead (position, readout);

    return ReadoutResult::ok;
}

void reportCurrentVersion (ChainSession& session, const juce::String& deviceLabel, const juce::String& partLabel,
                           FirmwareVersion target, FirmwareVersion current, UpdateResult& result)
{
    // Both the kept and the newer-than-built-in cases come here with target and current; the line
    // is printed in English and stored among the summary lines.
    saySummary (session, result, UpdateLine::current (deviceLabel, partLabel, target, current));
}

void reportUnverifiedUpload (ChainSession& session, UpdateResult& result, int position, const juce::String& model,
                             const juce::String& part, FirmwareVersion target, FirmwareVersion after)
{
    // Prints the version read back, yet the summary line carries the target that was sent: this
    // read-back cannot tell whether it arrived, so no mismatch is raised.
    session.printToConsole (model + " " + juce::String (position) + " New readout for " + part + " " + after.toText());
    saySummary (session, result, UpdateLine::sentUnverified (position, model, part, target));
}

void reportNewVersion (ChainSession& session, UpdateResult& result, int position, const juce::String& model,
                       const juce::String& part, FirmwareVersion target, FirmwareVersion before, FirmwareVersion after)
{
    session.printToConsole (model + " " + juce::String (position) + " New readout for " + part + " " + after.toText());

    // Only an exact match counts as updated, e.g. target 4.8 with 4.7 or 4.9 read back gives a
    // versionMismatch failure line naming target and after.
    if (after == target)
        saySummary (session, result, UpdateLine::updated (position, model, before, after));
    else
        sayFailure (session, result, UpdateLine::versionMismatch (position, model, target, after));
}
} // namespace zelvo

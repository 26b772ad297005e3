#include "update/VersionReadout.h"

#include "update/UpdateObserver.h"

#include "device/DeviceProperty.h"

namespace
{
constexpr int bootWaitMs = 1000;
constexpr int bootAttempts = 10;

int readValue (ChainSession& session, int position, int property, int subIndex)
{
    int value = 0;
    session.device().getDeviceProperties (session.handle, position, property, subIndex, &value);
    return value;
}

FirmwareVersion readVersion (ChainSession& session, int position, int property)
{
    return {readValue (session, position, property, 0), readValue (session, position, property, 1)};
}

bool refresh (ChainSession& session, UpdateTexts& texts)
{
    if (session.device().refreshData (session.handle, 0) == 0)
        return true;

    texts.failureText << "Failed to refresh data\n";
    return false;
}

bool dspStillBooting (FirmwareVersion dspApp) noexcept
{
    return dspApp.major == 14 || dspApp.minor == 15 || dspApp.major == 0;
}
} // namespace

ReadoutResult readControllerVersions (ChainSession& session, UpdateTexts& texts, ControllerReadout& readout)
{
    constexpr int controller = 0;
    readout = {};

    if (!refresh (session, texts))
        return ReadoutResult::failed;

    readout.deviceId = readValue (session, controller, DeviceId, 0);

    if (readout.deviceId == 0)
    {
        texts.failureText << "Zelvo Deck is <V1.0, not compatible for updates";
        return ReadoutResult::failed;
    }

    readout.app = readVersion (session, controller, AppVersion);

    for (int attempt = 1; readout.app == FirmwareVersion{} && attempt < bootAttempts; ++attempt)
    {
        session.clock().waitMs (bootWaitMs);

        if (!refresh (session, texts))
            return ReadoutResult::failed;

        readout.app = readVersion (session, controller, AppVersion);
        session.printToConsole ("Zelvo Deck Still booting, Version code: " + juce::String (readout.app.major) +
                                " Attempt " + juce::String (attempt) + "/10");
    }

    session.printToConsole ("Zelvo Deck deviceID: " + juce::String (readout.deviceId));
    session.printToConsole ("Zelvo Deck Application Code " + readout.app.toText());

    readout.platform = readVersion (session, controller, PlatformVersion);

    if (auto* observer = session.updateObserver)
        observer->controllerRead (readout);

    return ReadoutResult::ok;
}

ReadoutResult readLoudspeakerVersions (ChainSession& session, int position, UpdateTexts& texts,
                                       LoudspeakerReadout& readout)
{
    readout = {};

    if (!refresh (session, texts))
        return ReadoutResult::failed;

    readout.deviceId = readValue (session, position, DeviceId, 0);
    const auto type = deviceTypeOf (readout.deviceId);

    if (type != Loudspeaker && type != LoudspeakerWithLmx)
        return ReadoutResult::skipped;

    readout.dspApp = readVersion (session, position, DspAppVersion);

    // A device without a valid DSP image never finishes booting it: waiting would only lose time.
    if ((readout.deviceId & NoValidDspImage) == 0)
    {
        for (int attempt = 1; dspStillBooting (readout.dspApp) && attempt < bootAttempts; ++attempt)
        {
            session.clock().waitMs (bootWaitMs);

            if (!refresh (session, texts))
                return ReadoutResult::failed;

            readout.dspApp = readVersion (session, position, DspAppVersion);
            session.printToConsole ("DSP Still booting, Version code: " + juce::String (readout.dspApp.major) + "." +
                                    juce::String (readout.dspApp.minor) + " Attempt " + juce::String (attempt) + "/10");
        }
    }

    readout.serial = readValue (session, position, SerialNumber, 0);
    readout.dspBoot = readVersion (session, position, DspBootloaderVersion);
    readout.picApp = readVersion (session, position, AppVersion);
    readout.picBoot = readVersion (session, position, PicBootloaderVersion);

    const auto speaker = "Speaker " + juce::String (position);
    session.printToConsole (speaker + " DeviceID " + juce::String (readout.deviceId));
    session.printToConsole (speaker + " PIC ApplicationCode " + readout.picApp.toText());
    session.printToConsole (speaker + " PIC BootloaderCode " + readout.picBoot.toText());
    session.printToConsole (speaker + " DSP ApplicationCode " + readout.dspApp.toText());
    session.printToConsole (speaker + " DSP BootLoaderCode " + readout.dspBoot.toText());
    session.printToConsole (speaker + " Serial " + juce::String (readout.serial));

    if (type == LoudspeakerWithLmx)
    {
        readout.lmxApp = readVersion (session, position, LmxAppVersion);
        session.printToConsole (speaker + " LMX ApplicationCode " + readout.lmxApp.toText());
    }

    if (auto* observer = session.updateObserver)
        observer->loudspeakerRead (position, readout);

    return ReadoutResult::ok;
}

void reportCurrentVersion (ChainSession& session, const juce::String& deviceLabel, const juce::String& partLabel,
                           FirmwareVersion target, FirmwareVersion current, UpdateTexts& texts)
{
    const auto line = current == target
                          ? deviceLabel + " " + partLabel + " is already up-to-date. (" + target.toText() + ")"
                          : deviceLabel + " " + partLabel + " version found (" + target.toText() + "). Currently " +
                                deviceLabel + " is v(" + juce::String (current.major) + "." +
                                juce::String (current.minor) + ")";

    session.printToConsole (line);
    texts.summaryText << line << "\n";
}

void reportNewVersion (ChainSession& session, UpdateTexts& texts, int position, const juce::String& model,
                       const juce::String& part, FirmwareVersion target, FirmwareVersion before, FirmwareVersion after)
{
    const auto device = model + " " + juce::String (position);
    session.printToConsole (device + " New readout for " + part + " " + after.toText());

    if (after == target)
    {
        const auto line = device + " updated from " + before.toText() + " to " + after.toText();
        session.printToConsole (line);
        texts.summaryText << line << "\n";
        return;
    }

    const auto line = device + " update failed! Expected " + target.toText() + ". But currently is " + after.toText();
    session.printToConsole (line);
    texts.failureText << line << "\n";
    texts.verdictMismatch = true;
}

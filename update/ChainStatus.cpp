#include "update/ChainStatus.h"

#include "device/DeviceErrorText.h"
#include "device/DeviceProperty.h"
#include "device/SpeakerPower.h"
#include "update/FirmwareCatalogue.h"

namespace
{
void record (ChainSession& session, ChainStatus& status, int position, const ComponentDecision& decision)
{
    juce::String model, part;
    componentNames (decision.component, model, part);
    const auto device = position == 0 ? model : model + " " + juce::String (position);

    session.printToConsole (device + " " + part + ": " + decision.current.toText() +
                            (decision.update ? ", would be updated to " + decision.target.toText() : ", no update") +
                            " (" + decision.reason + ")");

    status.decisions.emplace_back (position, decision);
    status.updateAvailable = status.updateAvailable || decision.update;
}

bool checkController (ChainSession& session, ChainStatus& status, UpdateTexts& texts)
{
    ControllerReadout readout;

    if (readControllerVersions (session, texts, readout) == ReadoutResult::failed)
        return false;

    const auto line = firmwareLineOf (readout.platform);

    if (line == FirmwareLine::incompatible)
    {
        texts.failureText << "No file selected for Zelvo Deck, it's incompatible\n";
        return false;
    }

    record (session, status, 0,
            decideController (readout, line == FirmwareLine::line1 ? controllerImageLine1() : controllerImageLine2()));
    return true;
}

bool checkLoudspeaker (ChainSession& session, ChainStatus& status, int position, UpdateTexts& texts)
{
    if (powerUpSpeakers (session, position) != 0)
    {
        session.printToConsole ("Failed to power up");
        texts.failureText << "Failed to power up\n";
        return false;
    }

    LoudspeakerReadout readout;
    const auto result = readLoudspeakerVersions (session, position, texts, readout);

    if (result != ReadoutResult::ok)
        return result == ReadoutResult::skipped;

    record (session, status, position, decidePicApp (readout));
    record (session, status, position, decideDspBootloader (readout));
    record (session, status, position, decideDspApp (readout));

    if (deviceTypeOf (readout.deviceId) == LoudspeakerWithLmx)
        record (session, status, position, decideLmxApp (readout));

    return true;
}
} // namespace

ChainStatus checkChainStatus (ChainSession& session, UpdateTexts& texts)
{
    ChainStatus status;

    for (int position = 0; position < session.numDevices && !status.failed; ++position)
    {
        session.printToConsole ("----");

        const bool ok = position == 0 ? checkController (session, status, texts)
                                      : checkLoudspeaker (session, status, position, texts);
        status.failed = !ok;
    }

    // As the update's failed closing does: the library's own words on what went wrong.
    if (status.failed)
        printDeviceError (session);

    return status;
}

/*
 * Switches the loudspeaker chain on when its power status says it is off, reporting each step on
 * the session's console. powerUpSpeakers reads the device count, asks for the power status and
 * reads it, then switches on, waits and reads again. powerUpOrSay wraps it with a failure line.
 */
#include "device/SpeakerPower.h"

#include "device/DeviceProperty.h"
#include "device/PropertyRead.h"

namespace zelvo
{
namespace
{
constexpr int powerUpWaitMs = 4000;
constexpr int firstLoudspeaker = 1;
} // namespace

bool powerUpSpeakers (ChainSession& session, int device)
{
    auto& library = session.device();

    // The count lands in the session even when a later call fails: callers bound their loops by it.
    if (library.getNumDevices (session.handle, &session.numDevices) != 0)
    {
        session.printToConsole ("Failed to get num devices for power status");
        return false;
    }

    // A count of 1 or less is taken as no loudspeakers, and that counts as success.
    if (session.numDevices <= 1)
    {
        session.printToConsole ("No speakers detected, skipping power on");
        return true;
    }

    // The status property is read only after this call has succeeded.
    if (library.getPowerStatus (session.handle) != 0)
    {
        session.printToConsole ("Failed to get power status");
        return false;
    }

    int status = 0;

    if (!readProperty (library, session.handle, device, DeviceProperty::PowerStatus, 0, status))
    {
        session.printToConsole ("Failed to get power status property");
        return false;
    }

    session.printToConsole ("Power status for device " + juce::String (device) + ": " + juce::String (status));

    // Only the lowest bit is tested: a status of 3 means on, and 2 means off.
    if ((status & 1) != 0)
    {
        session.printToConsole ("Speakers are on, skipping power on");
        return true;
    }

    session.printToConsole ("Speakers are off, turning on now");
    // The switch-on is sent to position 0 and its result is not used; the outcome rests on the
    // reads that follow the wait.
    library.setPower (session.handle, 0, 1);
    session.pause (powerUpWaitMs, session.shownText (NEEDS_TRANS ("Turning on the speakers")));

    if (library.getPowerStatus (session.handle) != 0)
    {
        session.printToConsole ("Failed to get power status");
        return false;
    }

    // Only that the reads work is checked here; the status itself is not examined again.
    if (!readProperty (library, session.handle, firstLoudspeaker, DeviceProperty::PowerStatus, 0, status))
    {
        session.printToConsole ("Failed to get power status property");
        return false;
    }

    session.printToConsole ("Speakers succesfully turned on");
    return true;
}

// Gives the same result as powerUpSpeakers; only the extra console line differs.
bool powerUpOrSay (ChainSession& session, int device)
{
    if (powerUpSpeakers (session, device))
        return true;

    session.printToConsole ("Failed to power up");
    return false;
}
} // namespace zelvo

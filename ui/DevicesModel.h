#pragma once

#include "device/ChainSession.h"
#include "update/UpdateLine.h"
#include "update/UpdatePlan.h"

#include <vector>

namespace zelvo
{
/** One line of the Devices view: a device (position, model, serial number, device word) or one
    of its processors (version, built-in version, what the update would do). */
struct DeviceRow
{
    bool isDevice = false;
    int position = 0;
    juce::String name; ///< the model for a device, the processor for a processor line
    juce::String serial, deviceWord;
    juce::String version, builtIn, decision;
};

/** What one read of the chain found. */
struct DevicesReading
{
    std::vector<DeviceRow> rows;
    std::vector<UpdateLine> problemLines; ///< why the read stopped early; none when it read the whole chain
};

/** What the Devices view lists: the chain read as `zelvo-update status` reads it (the same
    readouts and per-component plan), plus each device's serial number and device word.
    Plain logic: the tests drive it without a window. The rows change only through show(), on
    the thread that paints them; a read on another thread hands its reading over. */
class DevicesModel final
{
public:
    explicit DevicesModel (ChainSession& session);

    /** Reads the chain on the calling thread and shows what it found. */
    void read();

    /** Reads every device on the chain through the given session (switching the speakers on as
        the update does). Touches no model, so a job's thread can run it; blocks while the
        library answers. */
    static DevicesReading readChain (ChainSession& readingSession);

    /** Replaces the rows and the problem with a reading's. */
    void show (DevicesReading reading);

    /** Forgets the rows (no devices, or nothing read yet). */
    void clear();

    const std::vector<DeviceRow>& rows() const noexcept { return shown.rows; }

    /** Why the last read stopped early, on one line in the session's language; empty when it
        read the whole chain. */
    juce::String problem() const;

    /** "up to date", "will be updated to v4.9", "newer than built-in" or "forced: ...". */
    static juce::String decisionText (int position, const ComponentDecision& decision);

private:
    ChainSession& session;
    DevicesReading shown;
};
} // namespace zelvo

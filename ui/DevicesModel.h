#pragma once

#include "device/ChainSession.h"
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

/** What the Devices view lists: the chain read as `zelvo-update status` reads it (the same
    readouts and per-component plan), plus each device's serial number and device word.
    Plain logic: the tests drive it without a window. */
class DevicesModel final
{
public:
    explicit DevicesModel (ChainSession& session);

    /** Reads every device on the chain (switching the speakers on as the update does) and
        replaces the rows. Blocks while the library answers; call it behind a progress window. */
    void read();

    /** Forgets the rows (no devices, or nothing read yet). */
    void clear();

    const std::vector<DeviceRow>& rows() const noexcept { return lines; }

    /** Why the last read stopped early; empty when it read the whole chain. */
    const juce::String& problem() const noexcept { return readProblem; }

    /** "up to date", "will be updated to v4.9", "newer than built-in" or "forced: ...". */
    static juce::String decisionText (int position, const ComponentDecision& decision);

private:
    void addDevice (int position, const juce::String& model);

    ChainSession& session;
    std::vector<DeviceRow> lines;
    juce::String readProblem;
};
} // namespace zelvo

#pragma once

#include "update/UpdateObserver.h"
#include "update/UpdatePlan.h"

#include <map>

namespace zelvo
{
/** Collects what a run read and did, device by device, for the --json document. Thread-safe:
    an interruption may write the document while the run still reads. */
class JsonResult final : public UpdateObserver
{
public:
    void controllerRead (const ControllerReadout& readout) override;
    void loudspeakerRead (int position, const LoudspeakerReadout& readout) override;
    void componentKept (int position, FirmwareComponent component, FirmwareVersion current,
                        FirmwareVersion target) override;
    void componentUpdated (int position, FirmwareComponent component, FirmwareVersion before, FirmwareVersion after,
                           FirmwareVersion target) override;
    void componentFailed (int position, FirmwareComponent component, FirmwareVersion before,
                          FirmwareVersion target) override;
    void deviceLeftAlone (int position, int deviceId) override;

    /** A status check's decision for one component (nothing is written to the device). */
    void componentPlanned (int position, const ComponentDecision& decision);

    /** The whole document: devices, outcome, failure and summary lines. */
    juce::String toJson (const juce::String& command, const juce::String& outcome, int exitCode,
                         const juce::String& failureText, const juce::String& summaryText,
                         const juce::String& message) const;

    /** The same document as an object, for callers that add fields of their own. */
    juce::var toVar (const juce::String& command, const juce::String& outcome, int exitCode,
                     const juce::String& failureText, const juce::String& summaryText,
                     const juce::String& message) const;

    /** Set on our simulated library: the document then says "simulated": true. */
    bool simulated = false;

private:
    juce::DynamicObject& deviceAt (int position);
    void addComponent (int position, FirmwareComponent component, const juce::String& action, const juce::var& before,
                       const juce::var& after, FirmwareVersion target, const juce::var& verdict,
                       const juce::String& reason = {});

    juce::CriticalSection lock;
    std::map<int, juce::DynamicObject::Ptr> devices;
};
} // namespace zelvo

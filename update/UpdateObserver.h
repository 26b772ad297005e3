#pragma once

#include "device/FirmwareComponent.h"
#include "update/VersionReadout.h"

namespace zelvo
{
/** Told what an update or a status check found and did, device by device; the command line's
    JSON document is built from it. Called on the thread that runs the sequence. */
class UpdateObserver
{
public:
    virtual ~UpdateObserver() = default;

    virtual void controllerRead (const ControllerReadout&) {}
    virtual void loudspeakerRead (int /*position*/, const LoudspeakerReadout&) {}

    /** A component that needs no update: current is at or above target. */
    virtual void componentKept (int /*position*/, FirmwareComponent /*component*/, FirmwareVersion /*current*/,
                                FirmwareVersion /*target*/)
    {
    }

    /** A component whose upload ran to the readout; verified when after equals target. */
    virtual void componentUpdated (int /*position*/, FirmwareComponent /*component*/, FirmwareVersion /*before*/,
                                   FirmwareVersion /*after*/, FirmwareVersion /*target*/)
    {
    }

    /** A loudspeaker position of a type this tool does not update: read, then left as it is. */
    virtual void deviceLeftAlone (int /*position*/, int /*deviceId*/) {}

    /** A component whose update step failed. */
    virtual void componentFailed (int /*position*/, FirmwareComponent /*component*/, FirmwareVersion /*before*/,
                                  FirmwareVersion /*target*/)
    {
    }
};
} // namespace zelvo

#pragma once

#include "device/ZelvoInterfaceApi.h"

#include <juce_core/juce_core.h>

namespace zelvo
{
/** The one object through which the tool calls the device library. Each member forwards the
    ZelvoAudio_ function of the same name, with the same arguments and result convention. */
class DeviceLibrary
{
public:
    virtual ~DeviceLibrary() = default;

    virtual InterfaceHandle getHandle() = 0;
    virtual int deleteHandle (InterfaceHandle) = 0;
    virtual int revision() = 0;
    virtual int getError (InterfaceHandle, char* buffer, int size) = 0;
    virtual int getSerialPortPathsTotal (InterfaceHandle) = 0;
    virtual int getSerialPortName (InterfaceHandle, int index, char* buffer, int size) = 0;
    virtual int setSerialPortIndex (InterfaceHandle, int index) = 0;
    virtual int getNumDevices (InterfaceHandle, int* count) = 0;
    virtual int refreshData (InterfaceHandle, int always0) = 0;
    virtual int getDeviceProperties (InterfaceHandle, int device, int property, int subIndex, int* value) = 0;
    virtual int getPowerStatus (InterfaceHandle) = 0;
    virtual int setPower (InterfaceHandle, int device, unsigned char on) = 0;
    virtual int getReport (InterfaceHandle, char* buffer, int size, int* length) = 0;
    virtual int uploadHexStart (InterfaceHandle, int device, int component) = 0;
    virtual int uploadHexPart (InterfaceHandle, const unsigned char* bytes, int length, int component) = 0;
    virtual int uploadHexEnd (InterfaceHandle, int component) = 0;
    virtual int uploadLdrStart (InterfaceHandle, int device, int totalLength, int startAddress) = 0;
    virtual int uploadLdrPart (InterfaceHandle, const unsigned char* bytes, int length) = 0;
    virtual int uploadLdrEnd (InterfaceHandle) = 0;

    /** True only for our simulated chain (never for the maker's library). */
    virtual bool isSimulated() const = 0;

    /** The virtual clock (ZELVO_VIRTUAL_CLOCK=1, only on our simulated chain) tells the library of
        each wait, so the simulated chain can log it among the calls and hold it for a test. Not a
        call to the devices: the maker's library hears nothing. */
    virtual void virtualClockWait (int /*milliseconds*/) {}
};
} // namespace zelvo

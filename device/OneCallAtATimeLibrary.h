#pragma once

#include "device/DeviceLibrary.h"

#include <mutex>

namespace zelvo
{
/** Lets the device library be called from one thread at a time, as it must be: each call waits
    until a call on another thread has returned, and until a hold taken on another thread has
    ended. The window calls through one, since it looks at the chain from a thread of its own
    while the sequences call from the message thread and their jobs' threads. */
class OneCallAtATimeLibrary final : public DeviceLibrary
{
public:
    explicit OneCallAtATimeLibrary (DeviceLibrary& libraryToUse)
        : library (libraryToUse)
    {
    }

    /** Keeps every other thread's calls waiting while it lives, so that several calls in a row
        (select a port, then count on it) are not interleaved with anyone else's. The holder's
        own calls go through. */
    std::unique_lock<std::recursive_mutex> hold() { return std::unique_lock<std::recursive_mutex> (mutex); }

    InterfaceHandle getHandle() override
    {
        return oneAtATime ([&] { return library.getHandle(); });
    }
    int deleteHandle (InterfaceHandle h) override
    {
        return oneAtATime ([&] { return library.deleteHandle (h); });
    }
    int revision() override
    {
        return oneAtATime ([&] { return library.revision(); });
    }
    int getError (InterfaceHandle h, char* b, int s) override
    {
        return oneAtATime ([&] { return library.getError (h, b, s); });
    }
    int getSerialPortPathsTotal (InterfaceHandle h) override
    {
        return oneAtATime ([&] { return library.getSerialPortPathsTotal (h); });
    }
    int getSerialPortName (InterfaceHandle h, int i, char* b, int s) override
    {
        return oneAtATime ([&] { return library.getSerialPortName (h, i, b, s); });
    }
    int setSerialPortIndex (InterfaceHandle h, int i) override
    {
        return oneAtATime ([&] { return library.setSerialPortIndex (h, i); });
    }
    int getNumDevices (InterfaceHandle h, int* c) override
    {
        return oneAtATime ([&] { return library.getNumDevices (h, c); });
    }
    int refreshData (InterfaceHandle h, int z) override
    {
        return oneAtATime ([&] { return library.refreshData (h, z); });
    }
    int getDeviceProperties (InterfaceHandle h, int d, int p, int s, int* v) override
    {
        return oneAtATime ([&] { return library.getDeviceProperties (h, d, p, s, v); });
    }
    int getPowerStatus (InterfaceHandle h) override
    {
        return oneAtATime ([&] { return library.getPowerStatus (h); });
    }
    int setPower (InterfaceHandle h, int d, unsigned char on) override
    {
        return oneAtATime ([&] { return library.setPower (h, d, on); });
    }
    int getReport (InterfaceHandle h, char* b, int s, int* l) override
    {
        return oneAtATime ([&] { return library.getReport (h, b, s, l); });
    }
    int uploadHexStart (InterfaceHandle h, int d, int c) override
    {
        return oneAtATime ([&] { return library.uploadHexStart (h, d, c); });
    }
    int uploadHexPart (InterfaceHandle h, const unsigned char* b, int l, int c) override
    {
        return oneAtATime ([&] { return library.uploadHexPart (h, b, l, c); });
    }
    int uploadHexEnd (InterfaceHandle h, int c) override
    {
        return oneAtATime ([&] { return library.uploadHexEnd (h, c); });
    }
    int uploadLdrStart (InterfaceHandle h, int d, int t, int a) override
    {
        return oneAtATime ([&] { return library.uploadLdrStart (h, d, t, a); });
    }
    int uploadLdrPart (InterfaceHandle h, const unsigned char* b, int l) override
    {
        return oneAtATime ([&] { return library.uploadLdrPart (h, b, l); });
    }
    int uploadLdrEnd (InterfaceHandle h) override
    {
        return oneAtATime ([&] { return library.uploadLdrEnd (h); });
    }

    // Our simulated library's mark, a constant: no call to serialise.
    bool isSimulated() const override { return library.isSimulated(); }

    // Not a call to the devices: a wait on one thread never waits for a call on another.
    void virtualClockWait (int milliseconds) override { library.virtualClockWait (milliseconds); }

private:
    template <typename Call>
    auto oneAtATime (Call&& call) -> decltype (call())
    {
        const std::lock_guard<std::recursive_mutex> lock (mutex);
        return call();
    }

    DeviceLibrary& library;
    std::recursive_mutex mutex;
};
} // namespace zelvo

#pragma once

#include "device/DeviceLibrary.h"

namespace zelvo
{
/** The one owner of the device library's handle: opened when this is made, deleted when it
    goes, so it is deleted exactly once whichever way the run ends. A handle the library could
    not open (null) is not deleted. The front end lends get() to its ChainSession. */
class LibraryHandle
{
public:
    explicit LibraryHandle (DeviceLibrary& library);
    ~LibraryHandle();

    LibraryHandle (const LibraryHandle&) = delete;
    LibraryHandle& operator= (const LibraryHandle&) = delete;

    /** The open handle, or null when the library could not open one. */
    InterfaceHandle get() const noexcept { return handle; }

private:
    DeviceLibrary& library;
    const InterfaceHandle handle;
};
} // namespace zelvo

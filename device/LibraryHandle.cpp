#include "device/LibraryHandle.h"

namespace zelvo
{
LibraryHandle::LibraryHandle (DeviceLibrary& libraryToUse)
    : library (libraryToUse)
    , handle (libraryToUse.getHandle())
{
}

LibraryHandle::~LibraryHandle()
{
    // Nothing is left to do with the library once its handle goes: its answer changes nothing.
    if (handle != nullptr)
        (void) library.deleteHandle (handle);
}
} // namespace zelvo

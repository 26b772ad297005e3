#pragma once

#include "device/DeviceLibrary.h"
#include "device/DeviceProperty.h"

namespace zelvo
{
/** One value of one device at a chain position: the typed form of the library's property read.
    True when the library answered (its result 0); a value it does not answer keeps what it held. */
[[nodiscard]] inline bool readProperty (DeviceLibrary& library, InterfaceHandle handle, int position,
                                        DeviceProperty property, int subIndex, int& value)
{
    return library.getDeviceProperties (handle, position, codeOf (property), subIndex, &value) == 0;
}
} // namespace zelvo

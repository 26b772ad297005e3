#pragma once

#include "device/ChainSession.h"

namespace zelvo
{
/** The device library's last error text, without a console line (empty when it has none). */
juce::String deviceErrorText (DeviceLibrary& library, InterfaceHandle handle);

/** Writes the device library's last error text to the console, if it has one, and returns it
    (empty when the library has none). */
juce::String printDeviceError (ChainSession& session);
} // namespace zelvo

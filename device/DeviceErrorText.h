#pragma once

#include "device/ChainSession.h"

namespace zelvo
{
/** Writes the device library's last error text to the console, if it has one, and returns it
    (empty when the library has none). */
juce::String printDeviceError (ChainSession& session);
} // namespace zelvo

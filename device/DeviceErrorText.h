#pragma once

#include "device/ChainSession.h"

namespace zelvo
{
/** Writes the device library's last error text to the console, if it has one. */
void printDeviceError (ChainSession& session);
} // namespace zelvo

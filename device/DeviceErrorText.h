#pragma once

#include "device/ChainSession.h"

/** Writes the device library's last error text to the console, if it has one. */
void printDeviceError (ChainSession& session);

#pragma once

#include "device/DeviceLibrary.h"

namespace zelvo
{
/** The readable part of the system report: every device with its position, issue word and
    firmware versions. A failing count, device-ID or issues read is written into the text and
    ends it there. Writes nothing to the console. */
juce::String buildReportSummary (DeviceLibrary& device, InterfaceHandle handle);
} // namespace zelvo

#pragma once

#include "update/FirmwareVersion.h"

namespace zelvo
{
/** True when the file's extension (from the last "." of its name) equals extension, ignoring case. */
bool hasExtension (const juce::File& file, const juce::String& extension);

/** The version a firmware file's name (without extension) carries, e.g. "fw_4_9" gives 4.9
    and "dsp_v5.2" gives 5.2; 0.0 when it carries none. */
FirmwareVersion versionFromFileName (const juce::String& name);
} // namespace zelvo

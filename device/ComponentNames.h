#pragma once

#include "device/FirmwareComponent.h"

#include <juce_core/juce_core.h>

namespace zelvo
{
/** Sets model and part to the component's console names (its catalogue entry's); leaves both as
    they were for an unknown component. */
void componentNames (FirmwareComponent component, juce::String& model, juce::String& part);
} // namespace zelvo

/*
 * Fills model and part from the component's catalogue entry; an unknown component leaves both
 * untouched.
 */
#include "device/ComponentNames.h"

#include "device/FirmwareCatalogue.h"

namespace zelvo
{
void componentNames (FirmwareComponent component, juce::String& model, juce::String& part)
{
    if (const auto* facts = findComponentFacts (component))
    {
        model = facts->model;
        part = facts->part;
    }
}
} // namespace zelvo

#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace zelvo
{
/** The control with the component ID anywhere inside the panel (its views hold most of them),
    nullptr when none has it. */
inline juce::Component* findControl (const juce::Component& panel, const juce::String& id)
{
    for (auto* child : panel.getChildren())
    {
        if (child->getComponentID() == id)
            return child;

        if (auto* inside = findControl (*child, id))
            return inside;
    }

    return nullptr;
}

/** The component IDs of the panel's visible controls, in the order they are drawn; the views,
    which have no ID, are looked into. */
inline juce::StringArray visibleControls (const juce::Component& panel)
{
    juce::StringArray ids;

    for (auto* child : panel.getChildren())
    {
        if (child->getComponentID().isEmpty())
            ids.addArray (visibleControls (*child));
        else if (child->isVisible())
            ids.add (child->getComponentID());
    }

    return ids;
}
} // namespace zelvo

#pragma once

#include "ui/DiscoveryView.h"

namespace zelvo
{
/** Discovery without a window: keeps the port list and the selection; the discovery's own
    console lines tell the user what happened. */
class TerminalDiscoveryView final : public DiscoveryView
{
public:
    void setPortNames (const juce::StringArray& names) override
    {
        portNames = names;
        selected = -1;
    }

    void selectPort (int index) override { selected = juce::isPositiveAndBelow (index, portNames.size()) ? index : -1; }
    int selectedPortIndex() const override { return selected; }
    juce::String selectedPortText() const override { return portNames[selected]; }
    void showDeviceCount (const ChainCount&) override {}
    void setDeviceButtonsEnabled (bool) override {}

private:
    juce::StringArray portNames;
    int selected = -1;
};
} // namespace zelvo

#pragma once

#include "ui/DiscoveryView.h"

#include <optional>

namespace zelvo
{
/** Keeps what discovery shows instead of showing it, so that discovery can run on a job's
    thread while the window waits; showOn then shows all of it on the window's view, on the
    message thread. It answers discovery's questions from what it was given and kept. */
class BufferedDiscoveryView final : public DiscoveryView
{
public:
    /** Starts from the ports the chooser lists and the one it shows selected (-1 for none). */
    BufferedDiscoveryView (juce::StringArray portNames, int selectedIndex);

    void setPortNames (const juce::StringArray& names) override;
    void selectPort (int index) override;
    int selectedPortIndex() const override { return selected; }
    juce::String selectedPortText() const override { return names[selected]; }
    void showDeviceCount (const ChainCount& count) override;
    void setDeviceButtonsEnabled (bool enabled) override { buttonsEnabled = enabled; }

    /** The ports as they are now. */
    const juce::StringArray& portNames() const noexcept { return names; }

    /** Shows on the view what discovery left here. */
    void showOn (DiscoveryView& view) const;

private:
    juce::StringArray names;
    int selected;
    bool namesChanged = false, selectionChanged = false;
    std::optional<ChainCount> shownCount;
    std::optional<bool> buttonsEnabled;
};
} // namespace zelvo

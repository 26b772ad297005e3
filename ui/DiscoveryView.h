#pragma once

#include <juce_core/juce_core.h>

namespace zelvo
{
/** What device discovery shows: the port chooser, the two labels and the big buttons.
    No call sends a change notification. Called on the message thread. */
class DiscoveryView
{
public:
    virtual ~DiscoveryView() = default;

    /** Replaces the port chooser's items; item ids are the position plus one. */
    virtual void setPortNames (const juce::StringArray& names) = 0;

    /** Selects the port at the position in the chooser. */
    virtual void selectPort (int index) = 0;

    /** The selected position, -1 when nothing is selected. */
    virtual int selectedPortIndex() const = 0;

    /** The text the port chooser shows. */
    virtual juce::String selectedPortText() const = 0;

    /** Shows the speaker count and connection texts. */
    virtual void showDeviceCount (const juce::String& speakerText, const juce::String& connectionText) = 0;

    /** Enables or disables the Update and report buttons. */
    virtual void setDeviceButtonsEnabled (bool enabled) = 0;
};
} // namespace zelvo

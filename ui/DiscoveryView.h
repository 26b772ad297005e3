#pragma once

#include "core/TextTemplate.h"

#include <juce_core/juce_core.h>

namespace zelvo
{
/** Why a chain shows no devices: the device library's own words, or ours where it has none (an
    English template that may name the {port}). No reason at all when nothing failed. */
struct NotConnectedReason
{
    juce::String libraryWords;
    const char* ourWords = nullptr;
    juce::String port;

    bool isEmpty() const { return libraryWords.isEmpty() && ourWords == nullptr; }

    /** The reason as the lookup speaks it; the library's words stay as they are. */
    juce::String text (const TextLookup& lookup) const
    {
        return libraryWords.isNotEmpty() || ourWords == nullptr ? libraryWords
                                                                : textOf (lookup, ourWords, {{"port", port}});
    }

    bool operator== (const NotConnectedReason& other) const
    {
        return libraryWords == other.libraryWords && juce::String (ourWords) == juce::String (other.ourWords) &&
               port == other.port;
    }
};

/** What the two labels of the main view say, as values: the device count, whether it is our
    simulated chain, and why no device answers where that is known. */
struct ChainCount
{
    int numDevices = 0;
    bool simulated = false;
    NotConnectedReason why;

    bool operator== (const ChainCount& other) const
    {
        return numDevices == other.numDevices && simulated == other.simulated && why == other.why;
    }
    bool operator!= (const ChainCount& other) const { return !operator== (other); }
};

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

    /** Shows the speaker count and the connection (DeviceDiscovery::speakerText and
        connectionText say them). */
    virtual void showDeviceCount (const ChainCount& count) = 0;

    /** Enables or disables the Update and report buttons. */
    virtual void setDeviceButtonsEnabled (bool enabled) = 0;
};
} // namespace zelvo

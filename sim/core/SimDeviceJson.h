#pragma once

#include "sim/core/SimulatedChain.h"

namespace zelvo
{
/** Reads and writes simulated devices in the JSON form that scenario and state files share. */
struct SimDeviceJson final
{
    /** The version properties and their JSON keys, in the order they are written. */
    struct VersionKey
    {
        const char* key;
        int property;
    };
    static const std::vector<VersionKey>& versionKeys();

    /** True for a DeviceProperty that holds a version (sub-index 0 major, 1 minor). */
    static bool isVersionProperty (int property);

    /** Parses "major.minor" (each part an optional minus sign and up to nine digits). */
    static std::optional<SimVersion> parseVersion (const juce::String& text);

    /** Reads one device object; on failure returns nothing and says why in error (naming where). */
    static std::optional<SimDevice> fromVar (const juce::var& json, const juce::String& where, juce::String& error);

    /** Reads a "devices" array; on failure returns nothing and says why in error. */
    static std::optional<std::vector<SimDevice>> listFromVar (const juce::var& json, juce::String& error);

    static juce::var toVar (const SimDevice& device);
    static juce::var listToVar (const std::vector<SimDevice>& devices);
};
} // namespace zelvo

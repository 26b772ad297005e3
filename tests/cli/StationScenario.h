#pragma once

#include "tests/cli/ZelvoUpdateProcess.h"

#include <thread>

namespace zelvo
{
/** What the station tests write into their scenarios and read from the station's output and
    record. */
namespace station_scenario
{
using namespace std::chrono_literals;

inline juce::String deck (int serial, const char* app)
{
    return R"({ "deviceId": 5, "platformVersion": "1.0", "appVersion": ")" + juce::String (app) +
           R"(", "serialNumber": )" + juce::String (serial) + " }";
}

inline juce::String sola (int serial, const char* pic, const char* dspApp = "5.2")
{
    return R"({ "deviceId": 3, "appVersion": ")" + juce::String (pic) +
           R"(", "picBootloaderVersion": "1.1", "dspAppVersion": ")" + dspApp +
           R"(", "dspBootloaderVersion": "1.2", "serialNumber": )" + juce::String (serial) + " }";
}

inline juce::String listOf (const juce::StringArray& devices)
{
    return "[ " + devices.joinIntoString (", ") + " ]";
}

inline int countOf (const juce::String& text, const juce::String& part)
{
    int count = 0;

    for (auto at = text.indexOf (part); at >= 0; at = text.indexOf (at + part.length(), part))
        ++count;

    return count;
}

/** Waits until the file holds the text the given number of times. */
inline bool waitForCount (const juce::File& file, const juce::String& text, int count)
{
    return waitUntilWritten ([&] { return countOf (file.loadFileAsString(), text) >= count; });
}

inline juce::StringArray linesOf (const juce::File& file)
{
    juce::StringArray lines;
    lines.addLines (file.loadFileAsString());
    lines.removeEmptyStrings (false);
    return lines;
}

/** One device of a record line, by position. */
inline juce::var deviceAt (const juce::var& record, int position)
{
    for (const auto& device : *record["devices"].getArray())
        if ((int) device["position"] == position)
            return device;

    return {};
}

/** "{name} {before}->{after}" for each component of the device. */
inline juce::StringArray componentsOf (const juce::var& device)
{
    juce::StringArray components;

    if (const auto* list = device["components"].getArray())
        for (const auto& entry : *list)
            components.add (entry["name"].toString() + " " + entry["before"].toString() + "->" +
                            entry["after"].toString());

    return components;
}

} // namespace station_scenario
} // namespace zelvo

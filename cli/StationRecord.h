#pragma once

#include "cli/JsonResult.h"
#include "cli/StationSighting.h"

namespace zelvo
{
/** How one chain ended at the station, with what its run collected. */
struct StationChainEnd
{
    juce::String outcome; ///< "finished", "failed" or "interrupted"
    int exitCode = 0;     ///< what "update" would have ended with
    juce::String failureText, summaryText, message;
};

/** One chain's result as the station prints and records it: the fields of "update --json"
    (command "station") plus "time" and "port". Every position the station saw is in "devices",
    with the serial number it read, also a device the update did not get to. */
juce::var stationRecord (const JsonResult& result, const StationChainEnd& end, const juce::String& port,
                         juce::Time time, int devicesSeen, const ChainIdentity& serials);

/** The record as one line of JSON (no line break inside it). */
juce::String stationRecordLine (const juce::var& record);

/** The one result line for a person: the outcome, then per device its position, model, serial
    number and each component's version before and after, e.g.
    "Chain on COM3 finished: 0 Zelvo Deck serial 1001 (Main Application 3.8 -> 3.9); ...". */
juce::String stationResultText (const juce::var& record);

/** Appends one line to the record file in one write, so that stations sharing the file never
    split or lose a line. False when it could not be written whole. */
[[nodiscard]] bool appendToRecord (const juce::File& file, const juce::String& line);

/** Makes sure the record file can be appended to (creating it and its folder); the reason
    when it cannot, empty when it can. */
juce::String checkRecordFile (const juce::File& file);
} // namespace zelvo

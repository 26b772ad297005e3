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
    (command "station") plus "time" and "port". Every position the station saw is in "devices".
    Each device's "serial" is the one the station read before the update began; where the update
    or the look after it read another number there, the device also names it ("serialLater")
    and the record says "chainChanged": true, so a record never names a chain it did not update. */
juce::var stationRecord (const JsonResult& result, const StationChainEnd& end, const juce::String& port,
                         juce::Time time, const ChainSighting& before, const ChainSighting& after);

/** The record as one line of JSON (no line break inside it). */
juce::String stationRecordLine (const juce::var& record);

/** The one result line for a person: the outcome, then per device its position, model, serial
    number and each component's version before and after, e.g.
    "Chain on COM3 finished: 0 Zelvo Deck serial 1001 (Main Application 3.8 -> 3.9); ...". */
juce::String stationResultText (const juce::var& record);

/** Appends one line to the record file, whole or not at all: under the system's exclusive lock
    on the record (stations share it), after a line end if the file's last byte is not one (a
    line someone else cut short stays apart), retried once when the write falls short, and cut
    back to the size before it when it still does. Fails with the system's reason. */
[[nodiscard]] juce::Result appendToRecord (const juce::File& file, const juce::String& line);

/** The free space a record needs when the station starts: room for many chains' lines. */
constexpr juce::int64 recordRoomNeeded = 64 * 1024;

/** Whether the record file can be appended to, without writing anything: the reason when it
    cannot, empty when it can. Creates only its folder. Refuses a file system (or a file size
    limit of the process) that leaves less than roomNeeded bytes. */
juce::String checkRecordFile (const juce::File& file, juce::int64 roomNeeded = recordRoomNeeded);
} // namespace zelvo

#pragma once

#include "core/TextTemplate.h"
#include "transfer/HexImageReader.h"

#include <juce_core/juce_core.h>

#include <optional>

namespace zelvo
{
/** What kind of failure ended an update; it decides the next step the failure box names. */
enum class FailureKind
{
    deviceCall,   ///< a call to the devices failed (a read, a refresh, the power-up, the count)
    noDevices,    ///< the chain was counted and no device answered: nothing was updated
    upload,       ///< an upload call was not accepted
    imageRefused, ///< the image was refused before anything was sent to the device
    fileChoice,   ///< the chosen file does not exist, cannot be read or does not fit the device
    notInChain,   ///< the chosen device number is beyond the chain
    mismatch,     ///< a device did not report the version its upload was meant to bring
    incompatible, ///< the controller cannot be updated by this tool
    chainChanged, ///< devices stopped answering after the controller restarted
    interrupted   ///< a stop was requested and the run ended at the next step
};

/** Why a failed update failed and what it left undone: plain data that the failure box shows
    after the collected lines, and the window keeps in its note of the last outcome. */
struct FailureDetails
{
    FailureKind kind = FailureKind::deviceCall;

    /** The device library's own words on the call that failed, or why the image was refused;
        empty when neither applies or says anything. Shown as it comes, never looked up. */
    juce::String cause;

    /** imageRefused: why, as the reader's template (the cause then holds it in English). */
    HexRefusal refusal;

    /** noDevices: the port that counted none (empty when none was named). */
    juce::String port;

    /** The devices the walk of the chain did not reach ("Zelvo Sola 2"); only for the
        automatic update once the chain was counted. */
    std::optional<juce::StringArray> notReached;
};

/** "No devices answered on {port}: nothing was updated.", the line of an update that found no
    device to update, in English; port is the session's port name (a stand-in when none is known). */
juce::String noDevicesLine (const juce::String& port);

/** The chain positions after the given one, named as the failure box names them. */
juce::StringArray devicesAfter (int position, int numDevices);

/** The one sentence that says what to do next, true for that failure, through the lookup:
    manual says whether it was the upload of a file by hand. numDevices bounds the device
    numbers offered. */
juce::String nextStepFor (FailureKind kind, bool manual, int numDevices, const TextLookup& lookup = asEnglish);

/** The cause as the box names it, through the lookup: a refused image's reason, or the words
    from outside as they come; empty when there is none. */
juce::String causeText (const FailureDetails& details, const TextLookup& lookup);

/** The lines the failure box adds after the collected lines: the cause, the devices not
    reached and the next step, one per line, through the lookup. */
juce::String failureExplanation (const FailureDetails& details, bool manual, int numDevices,
                                 const TextLookup& lookup = asEnglish);
} // namespace zelvo

/*
 * Turns a FailureDetails into the text the failure box shows after the collected lines: an
 * optional cause line, an optional line of devices not reached, and one next-step sentence. The
 * cause wording is chosen by kind, and a refused image's reason template takes precedence over the
 * library's words. The next step is chosen by kind and by whether the upload was by hand, then
 * filled in through the lookup. All text passes through a TextLookup, so the same details render
 * in English or in the session's language; devicesAfter supplies the names kept in notReached.
 */
#include "update/FailureDetails.h"

#include "update/UpdateLine.h"

namespace zelvo
{
namespace
{
// Each next step is one whole sentence per way of starting again: the automatic update's and
// the upload by hand's.
const char* startAgain (bool manual, const char* byHand, const char* automatic)
{
    return manual ? byHand : automatic;
}

// Returns an untranslated template; the lookup and the filling of {last} happen in nextStepFor. A
// kind value not covered by the switch falls through to the empty template at the end.
const char* nextStepTemplate (FailureKind kind, bool manual, int numDevices)
{
    switch (kind)
    {
        case FailureKind::upload:
            return startAgain (manual,
                               NEEDS_TRANS ("Keep the speakers powered, check the cable and start the upload again "
                                            "(hold Ctrl and click Update)."),
                               NEEDS_TRANS ("Keep the speakers powered, check the cable and click Update again: the "
                                            "update starts again from the first device that is behind."));
        case FailureKind::deviceCall:
            return startAgain (manual,
                               NEEDS_TRANS ("Check that the speakers are powered and the cable is plugged in, then "
                                            "start the upload again (hold Ctrl and click Update)."),
                               NEEDS_TRANS ("Check that the speakers are powered and the cable is plugged in, then "
                                            "click Update again: the update starts again from the first device that "
                                            "is behind."));
        case FailureKind::noDevices:
            return startAgain (
                manual,
                NEEDS_TRANS ("Connect the chain and switch it on, then start the upload again (hold Ctrl "
                             "and click Update); Search for devices finds a chain on another port."),
                NEEDS_TRANS ("Connect the chain and switch it on, then click Update again: the update "
                             "starts again from the first device that is behind; Search for devices "
                             "finds a chain on another port."));
        // The two sentences differ in substance: by hand, the refused image is the chosen file, so
        // the advice is to pick another file; automatically, it is the image built into the tool,
        // so no file choice is offered.
        case FailureKind::imageRefused:
            return startAgain (manual,
                               NEEDS_TRANS ("Nothing was written to the device, it runs what it ran before. Choose an "
                                            "intact firmware file for this processor and start the upload again (hold "
                                            "Ctrl and click Update)."),
                               NEEDS_TRANS ("Nothing was written to the device. The firmware built into the tool was "
                                            "refused: install the tool again, or send a system report to Zelvo "
                                            "Audio."));
        // A file and a device number are chosen only for an upload by hand.
        case FailureKind::fileChoice:
            return NEEDS_TRANS ("Choose a firmware file made for this device, or another device number, and start the "
                                "upload again (hold Ctrl and click Update).");
        // With numDevices 3, nextStepFor turns the first sentence into "from 0 to 2". With no
        // device counted, a range would read "0 to -1", so the second sentence, which has no
        // {last}, is chosen instead.
        case FailureKind::notInChain:
            return numDevices > 0 ? NEEDS_TRANS ("Choose a device number from 0 to {last} and start the upload again "
                                                 "(hold Ctrl and click Update).")
                                  : NEEDS_TRANS ("No device answers: connect the chain, then use Search for devices.");
        case FailureKind::mismatch:
            return startAgain (manual,
                               NEEDS_TRANS ("Check that the file's name carries the version the file holds, then start "
                                            "the upload again (hold Ctrl and click Update); if the version stays "
                                            "wrong, send a system report."),
                               NEEDS_TRANS ("Click Update again; if the version stays wrong, send a system report to "
                                            "Zelvo Audio."));
        case FailureKind::incompatible:
            return NEEDS_TRANS ("This Zelvo Deck cannot be updated by this tool: send a system report to Zelvo Audio.");
        case FailureKind::chainChanged:
            return startAgain (
                manual,
                NEEDS_TRANS ("Check that every speaker is powered and connected, use Search for devices, "
                             "then start the upload again (hold Ctrl and click Update)."),
                NEEDS_TRANS ("Check that every speaker is powered and connected, use Search for devices, "
                             "then click Update again: the update starts again from the first device "
                             "that is behind."));
        case FailureKind::interrupted:
            return startAgain (manual,
                               NEEDS_TRANS ("The update was stopped on request: start the upload again (hold Ctrl and "
                                            "click Update) to finish it."),
                               NEEDS_TRANS ("The update was stopped on request: click Update again: the update starts "
                                            "again from the first device that is behind to finish it."));
    }

    return "";
}

// Builds the "Cause:" line, or an empty string that makes failureExplanation leave the line out.
// The imageRefused and noDevices kinds get their own wording and are decided before the generic
// case. So a noDevices failure never shows its cause text, and an imageRefused one gets a line
// even when no reason is known.
juce::String causeLine (const FailureDetails& details, const TextLookup& lookup)
{
    const auto cause = causeText (details, lookup);

    // A refused image never reached the device: the reader's reason says what is wrong with the file.
    if (details.kind == FailureKind::imageRefused)
        return cause.isNotEmpty()
                   ? textOf (lookup, NEEDS_TRANS ("Cause: the file was refused before anything was sent: {cause}"),
                             {{"cause", cause}})
                   : textOf (lookup, NEEDS_TRANS ("Cause: the file was refused before anything was sent"));

    // The port is named when known: port "COM3" gives "...0 devices on COM3 (...)". An empty port
    // falls back to the wording about the selected port.
    if (details.kind == FailureKind::noDevices)
        return details.port.isNotEmpty()
                   ? textOf (lookup,
                             NEEDS_TRANS ("Cause: the device library counted 0 devices on {port} (a chain that is "
                                          "unplugged, switched off or on another port)"),
                             {{"port", details.port}})
                   : textOf (lookup, NEEDS_TRANS ("Cause: the device library counted 0 devices on the selected port (a "
                                                  "chain that is unplugged, switched off or on another port)"));

    if (cause.isNotEmpty())
        return textOf (lookup, NEEDS_TRANS ("Cause: {cause}"), {{"cause", cause}});

    return {};
}
} // namespace

// A refusal reason, when set, wins over details.cause whatever the kind. It is a template whose
// {line} is filled with the refused line's number, converted through int64 into text.
juce::String causeText (const FailureDetails& details, const TextLookup& lookup)
{
    if (details.refusal.reason != nullptr)
        return textOf (lookup, details.refusal.reason, {{"line", juce::String ((juce::int64) details.refusal.line)}});

    return details.cause;
}

// Always rendered through asEnglish, so this line stays English whatever the session's language
// is.
juce::String noDevicesLine (const juce::String& port)
{
    return lineText (UpdateLine::noDevices (port), asEnglish);
}

juce::StringArray devicesAfter (int position, int numDevices)
{
    juce::StringArray names;

    // jmax clamps a negative position, so position -1 lists every device from 0. For example,
    // position 1 with numDevices 4 gives names for 2 and 3, and a position at or past the last
    // device gives an empty list. Position 0 gets its own fixed name; every later one gets a fixed
    // name followed by its number.
    for (int later = juce::jmax (0, position + 1); later < numDevices; ++later)
        names.add (later == 0 ? juce::String ("Zelvo Deck") : "Zelvo Sola " + juce::String (later));

    return names;
}

juce::String nextStepFor (FailureKind kind, bool manual, int numDevices, const TextLookup& lookup)
{
    // {last} is supplied for every kind, but only the notInChain sentence uses it; numDevices 5
    // fills it with "4".
    return textOf (lookup, nextStepTemplate (kind, manual, numDevices), {{"last", juce::String (numDevices - 1)}});
}

// Each line ends in a newline and the next step always comes last, so with no cause and no
// notReached the result is the next-step line alone.
juce::String failureExplanation (const FailureDetails& details, bool manual, int numDevices, const TextLookup& lookup)
{
    juce::String lines;
    const auto cause = causeLine (details, lookup);

    if (cause.isNotEmpty())
        lines << cause << "\n";

    // An absent notReached adds no line. A present but empty list still prints "Not reached:
    // none".
    if (details.notReached.has_value())
        lines << (details.notReached->isEmpty() ? textOf (lookup, NEEDS_TRANS ("Not reached: none"))
                                                : textOf (lookup, NEEDS_TRANS ("Not reached: {devices}"),
                                                          {{"devices", details.notReached->joinIntoString (", ")}}))
              << "\n";

    lines << textOf (lookup, NEEDS_TRANS ("What to do: {step}"),
                     {{"step", nextStepFor (details.kind, manual, numDevices, lookup)}})
          << "\n";
    return lines;
}
} // namespace zelvo

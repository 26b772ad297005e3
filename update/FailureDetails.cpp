#include "update/FailureDetails.h"

namespace zelvo
{
namespace
{
const char* const startAgainManually = "start the upload again (hold Ctrl and click Update)";
const char* const startAgainAutomatically =
    "click Update again: the update starts again from the first device that is behind";

juce::String portOrStandIn (const juce::String& port)
{
    return port.isNotEmpty() ? port : juce::String ("the selected port");
}
} // namespace

juce::String noDevicesLine (const juce::String& port)
{
    return "No devices answered on " + portOrStandIn (port) + ": nothing was updated.";
}

juce::String noDevicesCause (const juce::String& port)
{
    return "the device library counted 0 devices on " + portOrStandIn (port) +
           " (a chain that is unplugged, switched off or on another port)";
}

juce::StringArray devicesAfter (int position, int numDevices)
{
    juce::StringArray names;

    for (int later = juce::jmax (0, position + 1); later < numDevices; ++later)
        names.add (later == 0 ? juce::String ("Zelvo Deck") : "Zelvo Sola " + juce::String (later));

    return names;
}

juce::String nextStepFor (FailureKind kind, bool manual, int numDevices)
{
    const juce::String startAgain = manual ? startAgainManually : startAgainAutomatically;

    switch (kind)
    {
        case FailureKind::upload:
            return "Keep the speakers powered, check the cable and " + startAgain + ".";
        case FailureKind::deviceCall:
            return "Check that the speakers are powered and the cable is plugged in, then " + startAgain + ".";
        case FailureKind::noDevices:
            return "Connect the chain and switch it on, then " + startAgain +
                   "; Search for devices finds a chain on another port.";
        case FailureKind::imageRefused:
            return manual ? juce::String ("Nothing was written to the device, it runs what it ran before. Choose an "
                                          "intact firmware file for this processor and " +
                                          startAgain + ".")
                          : juce::String ("Nothing was written to the device. The firmware built into the tool was "
                                          "refused: install the tool again, or send a system report to Zelvo Audio.");
        case FailureKind::fileChoice:
            return "Choose a firmware file made for this device, or another device number, and " + startAgain + ".";
        case FailureKind::notInChain:
            return numDevices > 0 ? "Choose a device number from 0 to " + juce::String (numDevices - 1) + " and " +
                                        startAgain + "."
                                  : juce::String ("No device answers: connect the chain, then use Search for devices.");
        case FailureKind::mismatch:
            return manual ? juce::String ("Check that the file's name carries the version the file holds, then " +
                                          startAgain + "; if the version stays wrong, send a system report.")
                          : "Click Update again; if the version stays wrong, send a system report to Zelvo Audio.";
        case FailureKind::incompatible:
            return "This Zelvo Deck cannot be updated by this tool: send a system report to Zelvo Audio.";
        case FailureKind::chainChanged:
            return "Check that every speaker is powered and connected, use Search for devices, then " + startAgain +
                   ".";
        case FailureKind::interrupted:
            return "The update was stopped on request: " + startAgain + " to finish it.";
    }

    return {};
}

juce::String failureExplanation (const FailureDetails& details, bool manual, int numDevices)
{
    juce::String lines;

    // A refused image never reached the device: the reader's reason says what is wrong with the file.
    if (details.kind == FailureKind::imageRefused)
        lines << "Cause: the file was refused before anything was sent"
              << (details.cause.isNotEmpty() ? ": " + details.cause : juce::String()) << "\n";
    else if (details.cause.isNotEmpty())
        lines << "Cause: " << details.cause << "\n";

    if (details.notReached.has_value())
        lines << "Not reached: "
              << (details.notReached->isEmpty() ? juce::String ("none") : details.notReached->joinIntoString (", "))
              << "\n";

    lines << "What to do: " << nextStepFor (details.kind, manual, numDevices) << "\n";
    return lines;
}
} // namespace zelvo

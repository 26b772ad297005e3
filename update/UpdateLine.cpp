/*
 * Builds the lines an update reports and turns them into text through a translation lookup. Each
 * named factory starts from of(), sets a kind and fills only the fields that kind shows, so the
 * same fields carry different things per kind: name holds a property, an upload, a port or a file,
 * and code holds an upload code or a device type. lineText switches on the kind and either gives a
 * fixed phrase or calls a helper that fills one whole template; linesText joins a list of lines
 * into one text. Lines can thus be built during an update and shown later in the lookup's
 * language.
 */
#include "update/UpdateLine.h"

#include "core/StopRequest.h"

namespace zelvo
{
// Every factory starts here: only kind is set and all other fields keep their defaults, so a
// kind's text uses just the fields its factory fills.
UpdateLine UpdateLine::of (LineKind kind)
{
    UpdateLine line;
    line.kind = kind;
    return line;
}

UpdateLine UpdateLine::readFailed (int position, const juce::String& property)
{
    auto line = of (LineKind::readFailed);
    line.position = position;
    // The property's name goes into the {property} field of readFailedText.
    line.name = property;
    return line;
}

UpdateLine UpdateLine::positionLost (int position)
{
    auto line = of (LineKind::positionLost);
    line.position = position;
    return line;
}

UpdateLine UpdateLine::interrupted (const juce::String& finishedUpload)
{
    auto line = of (LineKind::interrupted);
    // The name of the upload that had already finished, handed to StopRequest when the line is
    // shown.
    line.name = finishedUpload;
    return line;
}

UpdateLine UpdateLine::uploadFailed (int position, const juce::String& model, const juce::String& part, int code)
{
    auto line = of (LineKind::uploadFailed);
    line.position = position;
    // device and part hold the console names, and code is shown in brackets in the text.
    line.device = model;
    line.part = part;
    line.code = code;
    return line;
}

UpdateLine UpdateLine::versionMismatch (int position, const juce::String& model, FirmwareVersion expected,
                                        FirmwareVersion found)
{
    auto line = of (LineKind::versionMismatch);
    line.position = position;
    line.device = model;
    // version holds the expected version and after holds the one read back, as versionMismatchText
    // shows them.
    line.version = expected;
    line.after = found;
    return line;
}

UpdateLine UpdateLine::componentFailed (const char* englishLine)
{
    auto line = of (LineKind::componentFailed);
    // The English line is kept as it is and goes through the lookup only when lineText shows it,
    // so it serves as its own template.
    line.componentLine = englishLine;
    return line;
}

UpdateLine UpdateLine::noDevices (const juce::String& port)
{
    auto line = of (LineKind::noDevices);
    // An empty port picks the wording that names no port.
    line.name = port;
    return line;
}

UpdateLine UpdateLine::fileNotForController (const juce::String& fileName)
{
    auto line = of (LineKind::fileNotForController);
    line.name = fileName;
    return line;
}

UpdateLine UpdateLine::current (const juce::String& deviceLabel, const juce::String& partLabel, FirmwareVersion target,
                                FirmwareVersion current)
{
    // Equal versions give upToDate; any other pair, such as a target of v5.2 against a device at
    // v5.3, gives newerFound. version keeps the target and after keeps the version found.
    auto line = of (current == target ? LineKind::upToDate : LineKind::newerFound);
    line.device = deviceLabel;
    line.part = partLabel;
    line.version = target;
    line.after = current;
    return line;
}

UpdateLine UpdateLine::updated (int position, const juce::String& model, FirmwareVersion before, FirmwareVersion after)
{
    auto line = of (LineKind::updated);
    line.position = position;
    line.device = model;
    // before and after fill the "from" and "to" of updatedText.
    line.before = before;
    line.after = after;
    return line;
}

UpdateLine UpdateLine::sentUnverified (int position, const juce::String& model, const juce::String& part,
                                       FirmwareVersion sent)
{
    auto line = of (LineKind::sentUnverified);
    line.position = position;
    line.device = model;
    line.part = part;
    // version is the version the file carried; no version read back goes with this kind.
    line.version = sent;
    return line;
}

UpdateLine UpdateLine::leftAlone (int position, int deviceType)
{
    auto line = of (LineKind::leftAlone);
    line.position = position;
    // code holds the device type here, shown as a bare number in leftAloneText.
    line.code = deviceType;
    return line;
}

namespace
{
// The lines whose wording depends on the controller, a port or the versions: one whole template each.

juce::String readFailedText (const UpdateLine& line, const TextLookup& lookup)
{
    // Position 0 is the controller, named Zelvo Deck; any other position is a speaker named by its
    // number.
    if (line.position == 0)
        return textOf (lookup, NEEDS_TRANS ("Failed to read {property} from Zelvo Deck"), {{"property", line.name}});

    return textOf (lookup, NEEDS_TRANS ("Failed to read {property} from Speaker {position}"),
                   {{"property", line.name}, {"position", juce::String (line.position)}});
}

juce::String positionLostText (const UpdateLine& line, const TextLookup& lookup)
{
    // At position 0 the controller itself did not answer after restarting; any other position
    // names a speaker lost after the controller's restart.
    if (line.position == 0)
        return textOf (lookup, NEEDS_TRANS ("Zelvo Deck did not answer after its restart"));

    return textOf (lookup, NEEDS_TRANS ("Speaker {position} did not answer after the Zelvo Deck restart"),
                   {{"position", juce::String (line.position)}});
}

juce::String noDevicesText (const UpdateLine& line, const TextLookup& lookup)
{
    if (line.name.isEmpty())
        return textOf (lookup, NEEDS_TRANS ("No devices answered on the selected port: nothing was updated."));

    return textOf (lookup, NEEDS_TRANS ("No devices answered on {port}: nothing was updated."), {{"port", line.name}});
}

// With device "Zelvo Sola", position 2, part "DSP" and code 5, the text reads "Zelvo Sola2 DSP
// update failed during upload with code [5]. Aborting."
juce::String uploadFailedText (const UpdateLine& line, const TextLookup& lookup)
{
    // The model and the position stand together, as this line has always had them.
    return textOf (lookup,
                   NEEDS_TRANS ("{model}{position} {part} update failed during upload with code [{code}]. Aborting."),
                   {{"model", line.device},
                    {"position", juce::String (line.position)},
                    {"part", line.part},
                    {"code", juce::String (line.code)}});
}

juce::String versionMismatchText (const UpdateLine& line, const TextLookup& lookup)
{
    return textOf (lookup,
                   NEEDS_TRANS ("{model} {position} update failed! Expected {expected}. But currently is {found}"),
                   {{"model", line.device},
                    {"position", juce::String (line.position)},
                    {"expected", line.version.toText()},
                    {"found", line.after.toText()}});
}

juce::String upToDateText (const UpdateLine& line, const TextLookup& lookup)
{
    return textOf (lookup, NEEDS_TRANS ("{device} {part} is already up-to-date. ({version})"),
                   {{"device", line.device}, {"part", line.part}, {"version", line.version.toText()}});
}

// {device} appears twice in the template, and both are filled with the same label.
juce::String newerFoundText (const UpdateLine& line, const TextLookup& lookup)
{
    // The version the device runs is written "v(5.3)", as this line has always had it.
    return textOf (lookup,
                   NEEDS_TRANS ("{device} {part} version found ({version}). Currently {device} is v({current})"),
                   {{"device", line.device},
                    {"part", line.part},
                    {"version", line.version.toText()},
                    {"current", juce::String (line.after.major) + "." + juce::String (line.after.minor)}});
}

juce::String updatedText (const UpdateLine& line, const TextLookup& lookup)
{
    return textOf (lookup, NEEDS_TRANS ("{model} {position} updated from {before} to {after}"),
                   {{"model", line.device},
                    {"position", juce::String (line.position)},
                    {"before", line.before.toText()},
                    {"after", line.after.toText()}});
}

juce::String sentUnverifiedText (const UpdateLine& line, const TextLookup& lookup)
{
    return textOf (
        lookup,
        NEEDS_TRANS ("{model} {position} {part} {version} was sent; this upload cannot be verified by reading back"),
        {{"model", line.device},
         {"position", juce::String (line.position)},
         {"part", line.part},
         {"version", line.version.toText()}});
}

juce::String leftAloneText (const UpdateLine& line, const TextLookup& lookup)
{
    return textOf (lookup,
                   NEEDS_TRANS ("Speaker {position}: device type {type} is not one this tool updates, left as it is"),
                   {{"position", juce::String (line.position)}, {"type", juce::String (line.code)}});
}
} // namespace

// Turns one line into text in the lookup's language: kinds with fixed wording go straight through
// the lookup, and the others go through a helper that fills their fields.
juce::String lineText (const UpdateLine& line, const TextLookup& lookup)
{
    switch (line.kind)
    {
        case LineKind::powerUpFailed:
            return textOf (lookup, NEEDS_TRANS ("Failed to power up"));
        case LineKind::refreshFailed:
            return textOf (lookup, NEEDS_TRANS ("Failed to refresh data"));
        case LineKind::readFailed:
            return readFailedText (line, lookup);
        case LineKind::positionLost:
            return positionLostText (line, lookup);
        case LineKind::interrupted:
            // line.name holds the finished upload that StopRequest names in the interrupted text.
            return StopRequest::interruptedLineFor (line.name, lookup);
        case LineKind::unknownTarget:
            return textOf (lookup, NEEDS_TRANS ("Unknown target ID"));
        case LineKind::uploadFailed:
            return uploadFailedText (line, lookup);
        case LineKind::versionMismatch:
            return versionMismatchText (line, lookup);
        case LineKind::controllerTooOld:
            return textOf (lookup, NEEDS_TRANS ("Zelvo Deck is <V1.0, not compatible for updates"));
        case LineKind::controllerIncompatible:
            return textOf (lookup, NEEDS_TRANS ("No file selected for Zelvo Deck, it's incompatible"));
        case LineKind::componentFailed:
            // The stored English line goes through the lookup as a template with no fields to
            // fill.
            return textOf (lookup, line.componentLine);
        case LineKind::notInChain:
            return textOf (lookup, NEEDS_TRANS ("Device is not in chain.\nPlease select different device number."));
        case LineKind::noDevices:
            return noDevicesText (line, lookup);
        case LineKind::fileMissing:
            return textOf (lookup, NEEDS_TRANS ("Selected file does not exist, aborting."));
        case LineKind::fileNotRegular:
            return textOf (lookup, NEEDS_TRANS ("Selected file is not a regular file, aborting."));
        case LineKind::fileEmpty:
            return textOf (lookup, NEEDS_TRANS ("Selected file is empty, aborting."));
        case LineKind::fileTooLarge:
            return textOf (lookup, NEEDS_TRANS ("Selected file is too large, aborting."));
        case LineKind::fileUnreadable:
            return textOf (lookup, NEEDS_TRANS ("Selected file could not be read, aborting."));
        case LineKind::fileNotForController:
            return textOf (lookup,
                           NEEDS_TRANS ("Selected file ({file}) not applicable for Zelvo Deck, please select other "
                                        "file or other device."),
                           {{"file", line.name}});
        case LineKind::fileNotForSpeakers:
            return textOf (lookup,
                           NEEDS_TRANS ("Selected file not for speakers, please select other file or other device."));
        case LineKind::upToDate:
            return upToDateText (line, lookup);
        case LineKind::newerFound:
            return newerFoundText (line, lookup);
        case LineKind::updated:
            return updatedText (line, lookup);
        case LineKind::sentUnverified:
            return sentUnverifiedText (line, lookup);
        case LineKind::leftAlone:
            return leftAloneText (line, lookup);
        case LineKind::deviceEnd:
            // A spacer after each device, the same in every language.
            return " ";
    }

    // Reached only for a kind value outside the enumerators; such a line shows as nothing.
    return {};
}

juce::String linesText (const std::vector<UpdateLine>& lines, const TextLookup& lookup)
{
    juce::String text;

    // A break follows only the lines whose endsWithLineBreak says so; the others run on into the
    // next line's text.
    for (const auto& line : lines)
        text << lineText (line, lookup) << (line.endsWithLineBreak() ? "\n" : "");

    return text;
}
} // namespace zelvo

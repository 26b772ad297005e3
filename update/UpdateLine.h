#pragma once

#include "core/TextTemplate.h"
#include "update/FirmwareVersion.h"

#include <juce_core/juce_core.h>

#include <vector>

namespace zelvo
{
/** What one line of an update's closing box says. */
enum class LineKind
{
    // Failure lines.
    powerUpFailed,          ///< the speakers could not be switched on
    refreshFailed,          ///< the library would not read the chain's values anew
    readFailed,             ///< a read whose value decides failed: name is the property
    positionLost,           ///< the position no longer answered after the controller's restart
    interrupted,            ///< a stop ended the run: name is the last upload that finished, if any
    unknownTarget,          ///< the component has no way of being sent
    uploadFailed,           ///< the upload job ended on code
    versionMismatch,        ///< the device reports after instead of version
    controllerTooOld,       ///< the controller's device ID says it predates version 1.0
    controllerIncompatible, ///< the controller runs on no firmware line the tool carries
    componentFailed,        ///< the component's own failure line (componentLine)
    notInChain,             ///< the chosen device number is beyond the chain
    noDevices,              ///< the chain counted no device: name is the port (may be empty)
    fileMissing,            ///< the chosen file does not exist (or is a folder)
    fileNotRegular,         ///< the chosen file is a pipe or a device
    fileEmpty,
    fileTooLarge,
    fileUnreadable,
    fileNotForController, ///< name is the file's name
    fileNotForSpeakers,

    // Summary lines.
    upToDate,       ///< device and part are the summary's labels
    newerFound,     ///< as upToDate; after is the version the device runs
    updated,        ///< from before to after
    sentUnverified, ///< version was sent; the read-back cannot tell whether it arrived
    leftAlone,      ///< code is the device type this tool does not update
    deviceEnd       ///< the single-space line after each device
};

/** One line of an update's result, as values: its kind and its places. Built where the update
    notices it; its text is made only by lineText, in English for the console, the log and the
    command line, in the window's language for the window. Names (models, parts, properties,
    files, ports) and versions are values and are never looked up. */
struct UpdateLine
{
    LineKind kind = LineKind::refreshFailed;
    int position = 0;
    juce::String device; ///< the model, or the summary's label of the device ("Zelvo Sola 1")
    juce::String part;
    juce::String name; ///< a property, a file, a port or an upload, by kind
    FirmwareVersion version, before, after;
    int code = 0;

    /** componentFailed: the catalogue's English failure line, looked up as it stands. */
    const char* componentLine = "";

    static UpdateLine of (LineKind kind);
    static UpdateLine readFailed (int position, const juce::String& property);
    static UpdateLine positionLost (int position);
    static UpdateLine interrupted (const juce::String& finishedUpload);
    static UpdateLine uploadFailed (int position, const juce::String& model, const juce::String& part, int code);
    static UpdateLine versionMismatch (int position, const juce::String& model, FirmwareVersion expected,
                                       FirmwareVersion found);
    static UpdateLine componentFailed (const char* englishLine);
    static UpdateLine noDevices (const juce::String& port);
    static UpdateLine fileNotForController (const juce::String& fileName);
    static UpdateLine current (const juce::String& deviceLabel, const juce::String& partLabel, FirmwareVersion target,
                               FirmwareVersion current);
    static UpdateLine updated (int position, const juce::String& model, FirmwareVersion before, FirmwareVersion after);
    static UpdateLine sentUnverified (int position, const juce::String& model, const juce::String& part,
                                      FirmwareVersion sent);
    static UpdateLine leftAlone (int position, int deviceType);

    /** False only for the one line that the collected text does not end with a line break. */
    bool endsWithLineBreak() const noexcept { return kind != LineKind::controllerTooOld; }
};

/** The line's text through the lookup: asEnglish gives the English line exactly as the console,
    the log and the command line's JSON have always read it. */
juce::String lineText (const UpdateLine& line, const TextLookup& lookup);

/** The lines as one text, each followed by a line break where it ends with one. */
juce::String linesText (const std::vector<UpdateLine>& lines, const TextLookup& lookup);
} // namespace zelvo

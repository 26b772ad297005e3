#pragma once

#include "core/Clock.h"
#include "core/Console.h"
#include "core/Job.h"
#include "core/Prompts.h"
#include "core/SettingsStore.h"
#include "core/StopRequest.h"
#include "core/TextTemplate.h"
#include "device/DeviceLibrary.h"

#include <functional>

namespace zelvo
{
class UpdateObserver;

/** The seams a front end hands to the engine: the window's, the command line's or a test's. */
struct ToolSeams
{
    DeviceLibrary& device;
    Clock& clock;
    Console& console;
    Prompts& prompts;
    JobRunner& jobs;
    SettingsStore& settings;
};

/** The state of one run of the tool against one chain: the library handle and the device
    count. The main panel owns one; the workers and sequences share it. A job keeps its outcome
    to itself, for its caller to read once the job has returned. */
class ChainSession
{
public:
    explicit ChainSession (ToolSeams seamsToUse)
        : seams (seamsToUse)
    {
    }

    ToolSeams seams;

    /** The device library's handle for the whole run (null until opened), lent by the front
        end's LibraryHandle, which deletes it. */
    InterfaceHandle handle = nullptr;

    /** The device count as last reported by the library; position 0 is the Zelvo Deck. */
    int numDevices = 0;

    /** The serial port the library was last told to select, as the user knows it ("COM3");
        empty before any. Set by whoever selects a port: the discovery, the window's look at
        the chain, the station. */
    juce::String portName;

    /** Told what the sequences read and did, when someone listens (the command line's JSON). */
    UpdateObserver* updateObserver = nullptr;

    /** Asked to stop by a signal, when the front end listens for one (the command line); the
        sequences honour it between steps and never in the middle of an upload. */
    StopRequest* stop = nullptr;

    /** Finds the chain again (discovery); set by the front end that owns the discovery. */
    std::function<void()> detectDevices = [] {};

    /** Looks up every text the sequences hand to the prompts and the job runner: boxes,
        questions, window titles and status lines, and what a pause waits for. English unless
        the front end says otherwise (the window sets its language); console lines never pass
        through it, they stay English for the log. */
    TextLookup textLookup = asEnglish;

    /** A text for the user, looked up and filled: see textLookup. */
    juce::String shownText (const juce::String& englishTemplate, std::initializer_list<TextPlace> places = {}) const
    {
        return textOf (textLookup, englishTemplate, places);
    }

    /** Shows a pause the sequence makes while it lasts (the window: a progress window titled
        with what it waits for); unset, the pause is a plain wait on the clock. */
    std::function<void (int milliseconds, const juce::String& waitingFor)> showPause;

    /** A pause of the sequence: the same wait on the clock, shown to the user where there is a
        window; waitingFor is a shown text (see shownText). */
    void pause (int milliseconds, const juce::String& waitingFor) const
    {
        if (showPause)
            showPause (milliseconds, waitingFor);
        else
            seams.clock.waitMs (milliseconds);
    }

    DeviceLibrary& device() const noexcept { return seams.device; }
    Clock& clock() const noexcept { return seams.clock; }

    void printToConsole (const juce::String& line) const { seams.console.printToConsole (line); }
};
} // namespace zelvo

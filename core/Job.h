#pragma once

#include "core/Clock.h"

#include <juce_core/juce_core.h>

#include <optional>

namespace zelvo
{
/** Where a job reports how far it has come (0 to 1). Written on the job's thread. */
class JobProgress
{
public:
    virtual ~JobProgress() = default;
    virtual void setProgress (double newProgress) = 0;

    /** A line saying what the job does or waits for right now; empty for none. */
    virtual void setStatus (const juce::String&) {}
};

enum class JobKind
{
    hexUpload,
    ldrUpload,
    rebootWait,
    report,
    pause,        ///< a wait the sequence makes between device calls
    chainReadout, ///< reading every device's versions for the Devices view
    deviceSearch  ///< looking for the chain on the serial ports
};

/** The device a job talks to, by its chain position, and the clock the job waits on. */
struct WatchedDevice
{
    int position = 0;
    Clock* clock = nullptr;
};

/** A long piece of work that runs on a worker thread while the caller waits. */
class Job
{
public:
    virtual ~Job() = default;

    /** The job's body; runs on the worker thread. */
    virtual void run (JobProgress& progress) = 0;

    /** Which window the tool shows for it. */
    virtual JobKind kind() const = 0;

    /** Set for a job that waits on one device's answers (an upload): its window shows the time
        elapsed and says when the device has not answered for a while. */
    virtual std::optional<WatchedDevice> watchedDevice() const { return std::nullopt; }
};

/** Runs one job to its end and returns only then. In the tool: behind a modal progress window. */
class JobRunner
{
public:
    virtual ~JobRunner() = default;
    virtual void runJob (const juce::String& title, Job& job) = 0;
};

/** Runs each job on a worker thread of its own and waits for it (tests, command line). */
class ThreadJobRunner : public JobRunner
{
public:
    void runJob (const juce::String& title, Job& job) override;

protected:
    /** Called on the worker thread whenever the job reports progress. */
    virtual void progressChanged (double) {}
};
} // namespace zelvo

#include "cli/Interruption.h"

#include <windows.h>

namespace zelvo
{
namespace
{
// Set once, before the handler is installed.
StopRequest* stopToRequest = nullptr;
std::function<void()>* arrivedCallback = nullptr;

// The exit codes a POSIX shell would show for the matching signals.
constexpr int interruptExitCode = 130; // Ctrl+C, Ctrl+Break: SIGINT
constexpr int hangUpExitCode = 129;    // console closed, log-off, shut-down: SIGHUP

BOOL WINAPI onConsoleEvent (DWORD event)
{
    const bool interrupt = event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT;

    // Windows calls this on a thread of its own, so the request is handled right here.
    stopToRequest->request (interrupt ? interruptExitCode : hangUpExitCode);
    (*arrivedCallback)();

    // For a closed console Windows ends the process when this returns (or after its own time
    // limit): holding on gives the upload in progress what time Windows allows; the run ends
    // the process when its read-back is done.
    if (!interrupt)
    {
        const auto moment = stopToRequest->claimEnd();

        if (moment == StopRequest::Moment::uploadRunning || moment == StopRequest::Moment::sequenceEnds ||
            moment == StopRequest::Moment::runEnded)
            ::Sleep (INFINITE);
    }

    return TRUE;
}
} // namespace

juce::String installInterruptHandlers (StopRequest& stop, std::function<void()> arrived)
{
    stopToRequest = &stop;
    arrivedCallback = new std::function<void()> (std::move (arrived));

    if (::SetConsoleCtrlHandler (onConsoleEvent, TRUE) == 0)
        return "the console's control handler could not be set (error " + juce::String ((int) ::GetLastError()) + ")";

    return {};
}
} // namespace zelvo

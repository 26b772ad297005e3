#include "cli/Interruption.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <thread>
#include <unistd.h>

namespace zelvo
{
namespace
{
// Set once, before the handlers are installed; read by the handler.
StopRequest* stopToRequest = nullptr;
int wakeUpPipe[2] = {-1, -1};

// Only async-signal-safe work: one lock-free atomic and one write to the pipe.
extern "C" void onInterruptSignal (int signalNumber)
{
    const auto savedErrno = errno;
    stopToRequest->request (128 + signalNumber);
    const char byte = 1;
    [[maybe_unused]] const auto written = ::write (wakeUpPipe[1], &byte, 1);
    errno = savedErrno;
}
} // namespace

juce::String installInterruptHandlers (StopRequest& stop, std::function<void()> arrived)
{
    // A closed standard output (a pipe into head, a pager that quit) must not end the run.
    std::signal (SIGPIPE, SIG_IGN);

    // A file that reaches the process's size limit fails the write with the reason, which the
    // record says; it must not end the process.
    std::signal (SIGXFSZ, SIG_IGN);

    if (::pipe (wakeUpPipe) != 0)
        return "no pipe for the signals: " + juce::String (std::strerror (errno));

    for (auto fd : wakeUpPipe)
        ::fcntl (fd, F_SETFD, FD_CLOEXEC);

    // A handler that found the pipe full must not block: the bytes only wake the thread up.
    ::fcntl (wakeUpPipe[1], F_SETFL, O_NONBLOCK);

    stopToRequest = &stop;

    std::thread (
        [arrived = std::move (arrived)]
        {
            for (;;)
            {
                char byte = 0;
                const auto got = ::read (wakeUpPipe[0], &byte, 1);

                if (got == 1)
                    arrived();
                else if (got < 0 && errno != EINTR)
                    return;
            }
        })
        .detach();

    struct sigaction action = {};
    action.sa_handler = onInterruptSignal;
    sigemptyset (&action.sa_mask);
    action.sa_flags = SA_RESTART;

    for (auto signalNumber : {SIGINT, SIGTERM, SIGHUP})
        if (::sigaction (signalNumber, &action, nullptr) != 0)
            return "the handler of signal " + juce::String (signalNumber) +
                   " could not be set: " + juce::String (std::strerror (errno));

    return {};
}
} // namespace zelvo

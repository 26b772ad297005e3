/*
 * Opens a non-blocking pipe whose read end the Linux message loop watches; wake() writes one byte
 * to the write end, and the registered callback drains the pipe so the loop returns from its
 * dispatch.
 */
#include "app/QuitWakeUp.h"

#include <juce_events/juce_events.h>

#if JUCE_LINUX || JUCE_BSD
#include <fcntl.h>
#include <unistd.h>
#endif

namespace zelvo
{
QuitWakeUp::QuitWakeUp()
{
#if JUCE_LINUX || JUCE_BSD
    int ends[2] = {-1, -1};

    // When the pipe cannot be made, both ends stay -1, so wake() and the destructor do nothing.
    if (pipe2 (ends, O_CLOEXEC | O_NONBLOCK) != 0)
        return;

    readEnd = ends[0];
    writeEnd = ends[1];

    // Reading is all there is to do: the loop returns from the dispatch and sees the quit.
    juce::LinuxEventLoop::registerFdCallback (readEnd,
                                              [] (int fd)
                                              {
                                                  char bytes[16];

                                                  // The read end is non-blocking, so this stops once
                                                  // the pipe is empty and one callback drains several
                                                  // wakes.
                                                  while (read (fd, bytes, sizeof (bytes)) > 0)
                                                  {
                                                  }
                                              });
#endif
}

QuitWakeUp::~QuitWakeUp()
{
#if JUCE_LINUX || JUCE_BSD
    if (readEnd < 0)
        return;

    // Unregistered before the descriptors are closed.
    juce::LinuxEventLoop::unregisterFdCallback (readEnd);
    close (readEnd);
    close (writeEnd);
#endif
}

void QuitWakeUp::wake()
{
#if JUCE_LINUX || JUCE_BSD
    if (writeEnd >= 0)
    {
        const char byte = 1;
        // With the pipe full the write fails without blocking, and the waiting bytes wake the loop
        // anyway.
        [[maybe_unused]] const auto written = write (writeEnd, &byte, 1);
    }
#endif
}
} // namespace zelvo

#pragma once

namespace zelvo
{
/** Makes a quit take effect at once, at the end of a sequence or from the close button. On
    Linux the framework's message loop sees the quit only when it returns from a dispatch that it
    counts as one; after nested modal loops (boxes, progress windows; also boxes opened from the
    keyboard, whose loops run inside a dispatched message) it can count the outermost dispatch
    as empty and sleep on, and once quit is asked no timer can post anything to wake it: the
    window stayed on screen, unpainted, until the next mouse move. wake() writes a byte to a pipe
    the loop watches, so it returns and ends. Elsewhere it does nothing. */
class QuitWakeUp final
{
public:
    QuitWakeUp();
    ~QuitWakeUp();

    QuitWakeUp (const QuitWakeUp&) = delete;
    QuitWakeUp& operator= (const QuitWakeUp&) = delete;

    /** Wakes the message loop; call after asking it to quit. Callable from any thread. */
    void wake();

private:
    int readEnd = -1, writeEnd = -1;
};
} // namespace zelvo

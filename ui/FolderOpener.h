#pragma once

#include <juce_events/juce_events.h>

#include <atomic>
#include <functional>
#include <memory>

namespace zelvo
{
/** Opens a folder in the system's file manager. On Linux the opener (xdg-open) runs on a
    thread of its own that waits for it to end, so no finished child process is left behind
    (the framework's own way leaves one per call); whether it took the folder is told on the
    message thread. Elsewhere the system's shell opens the folder and the answer is yes. */
class FolderOpener final
{
public:
    /** Called on the message thread: false when no file manager took the folder. */
    using Answer = std::function<void (bool opened)>;

    FolderOpener();

    /** Stops waiting for openers still running; answers not yet given are dropped. */
    ~FolderOpener();

    void open (const juce::File& folder, Answer answer);

    /** How long an opener may run before it counts as a file manager that stays open. */
    static constexpr int openerAnswerMs = 5000;

private:
    class Request;

    std::shared_ptr<std::atomic<bool>> alive;
    juce::OwnedArray<Request> requests;

    JUCE_DECLARE_NON_COPYABLE (FolderOpener)
};
} // namespace zelvo

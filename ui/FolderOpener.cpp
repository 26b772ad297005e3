/*
 * Opens a folder in the system's file manager. On Linux and BSD each call starts a Request thread
 * that runs xdg-open, waits on the child, and posts whether it worked to the message thread. A
 * shared flag, cleared by the destructor, makes replies that arrive after the owner is gone do
 * nothing. On other platforms the folder is revealed and the answer is true at once.
 */
#include "ui/FolderOpener.h"

namespace zelvo
{
/** One opener, waited for on its own thread. */
class FolderOpener::Request final : public juce::Thread
{
public:
    Request (const juce::File& folderToOpen, Answer answerToGive, std::shared_ptr<std::atomic<bool>> ownerAlive)
        : juce::Thread ("Folder opener")
        , folder (folderToOpen)
        , answer (std::move (answerToGive))
        , alive (std::move (ownerAlive))
    {
    }

    ~Request() override { stopThread (1000); }

    void run() override
    {
        juce::ChildProcess opener;

        // If the opener cannot be started, the answer is false at once.
        if (!opener.start (juce::StringArray{"xdg-open", folder.getFullPathName()}, 0))
            return tell (false);

        const auto started = juce::Time::getMillisecondCounter();
        bool told = false;

        // Polling in 100 ms steps lets stopThread see an exit request quickly.
        while (!threadShouldExit())
        {
            // Each look reaps the opener once it has ended.
            if (opener.waitForProcessToFinish (100))
            {
                // Example: a file manager that runs 8 s is answered true at about 5 s; its exit at
                // 8 s says nothing more.
                if (!told)
                    tell (opener.getExitCode() == 0);

                return;
            }

            // An opener that runs this long is the file manager itself, open on the folder.
            if (!told && juce::Time::getMillisecondCounter() - started > (juce::uint32) openerAnswerMs)
            {
                tell (true);
                told = true;
            }
        }
    }

private:
    void tell (bool opened)
    {
        // The lambda holds copies of the answer and the flag, so it stays valid even after this
        // Request is deleted.
        juce::MessageManager::callAsync (
            [opened, reply = answer, ownerAlive = alive]
            {
                if (*ownerAlive)
                    reply (opened);
            });
    }

    const juce::File folder;
    const Answer answer;
    const std::shared_ptr<std::atomic<bool>> alive;
};

FolderOpener::FolderOpener()
    : alive (std::make_shared<std::atomic<bool>> (true))
{
}

FolderOpener::~FolderOpener()
{
    *alive = false;
    // The flag is cleared before deleting, so replies already queued are dropped; each deletion
    // waits up to 1000 ms for its thread.
    requests.clear();
}

void FolderOpener::open (const juce::File& folder, Answer answer)
{
#if JUCE_LINUX || JUCE_BSD
    // Finished requests are removed before a new one is added, counting down so that removing one
    // skips none.
    for (int i = requests.size(); --i >= 0;)
        if (!requests[i]->isThreadRunning())
            requests.remove (i);

    requests.add (new Request (folder, std::move (answer), alive))->startThread();
#else
    folder.revealToUser();
    answer (true);
#endif
}
} // namespace zelvo

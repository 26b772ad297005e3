#include "ui/FileDialog.h"
#include "tests/TemporaryHome.h"

#include <gtest/gtest.h>

// The X11 headers define macros that clash with the test framework: they come last.
#include "DisplayWatcher.h"
// X11's event number, not the framework's class of that name.
#undef KeyPress

namespace zelvo
{
namespace
{
class FileDialogFocus : public WindowManagedTest
{
};

/** Runs the message loop until the condition holds; false at the deadline. */
bool dispatchUntil (const std::function<bool()>& condition, int timeoutMs)
{
    const auto deadline = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;

    while (!condition())
    {
        if (juce::Time::getMillisecondCounter() >= deadline)
            return false;

        juce::MessageManager::getInstance()->runDispatchLoopUntil (1);
    }

    return true;
}

/** Keys as the window system hands them to the dialog's window. */
void type (juce::ComponentPeer& peer, const juce::String& text)
{
    for (const auto character : text)
        peer.handleKeyPress (juce::KeyPress ((int) character, {}, character));
}
} // namespace

// The window system often gives the dialog's window the focus more than once while it is being
// mapped, and the user may be typing already: no such focus may take the keys from the name field
// (which selects all its text whenever it gains them, so the next key would replace what was typed).
TEST_F (FileDialogFocus, TheNameFieldKeepsWhatWasTypedWhenTheWindowIsGivenTheFocusAgain)
{
    const TemporaryHome home;
    juce::WildcardFileFilter filter ("*.zd2", "*", {});
    juce::FileBrowserComponent browser (juce::FileBrowserComponent::openMode |
                                            juce::FileBrowserComponent::canSelectFiles,
                                        home.folder, &filter, nullptr);
    FileDialog dialog ("Select firmware file", browser);
    auto* field = dialog.nameField();
    ASSERT_NE (field, nullptr);

    dialog.centreWithDefaultSize (nullptr);
    dialog.enterModalState (true);
    auto* peer = dialog.getPeer();
    ASSERT_NE (peer, nullptr);
    ASSERT_TRUE (dispatchUntil ([&] { return field->hasKeyboardFocus (false); }, 10000))
        << "the name field never took the keys";

    type (*peer, "de");
    peer->handleFocusGain();
    type (*peer, "ck");
    peer->handleFocusGain();
    dispatchUntil ([] { return false; }, 50);
    type (*peer, "3.9.zd2");

    EXPECT_EQ (field->getText(), "deck3.9.zd2");
    EXPECT_TRUE (field->hasKeyboardFocus (false));
    dialog.exitModalState (0);
}
} // namespace zelvo

#pragma once

#include <juce_core/juce_core.h>

#include <cstdlib>

namespace zelvo
{
/** Points HOME at a fresh empty folder for the lifetime of the object (the framework reads
    HOME whenever it resolves the user's folders), and puts the old value back afterwards. */
class TemporaryHome final
{
public:
    TemporaryHome()
        : folder (juce::File::getSpecialLocation (juce::File::tempDirectory)
                      .getNonexistentChildFile ("zelvo-home", {}, false))
    {
        folder.createDirectory();

        if (const auto* old = std::getenv ("HOME"))
            oldHome = old;

        setenv ("HOME", folder.getFullPathName().toRawUTF8(), 1);
    }

    ~TemporaryHome()
    {
        if (oldHome.isNotEmpty())
            setenv ("HOME", oldHome.toRawUTF8(), 1);
        else
            unsetenv ("HOME");

        folder.deleteRecursively();
    }

    /** Where the tool keeps its log and settings below this home. */
    juce::File toolFolder() const { return folder.getChildFile (".config/ZelvoAudio/Zelvo Update Tool"); }

    const juce::File folder;

private:
    juce::String oldHome;
};
} // namespace zelvo

#pragma once

#include "tests/ScopedEnvironmentVariable.h"

#include <juce_core/juce_core.h>

namespace zelvo
{
/** Points HOME at a fresh empty folder for the lifetime of the object (the framework reads HOME
    whenever it resolves the user's folders: the tool's folder, the desktop), then puts HOME
    back and removes the folder. */
class TemporaryHome final
{
public:
    TemporaryHome()
        : folder (createFolder())
        , home ("HOME", folder.getFullPathName())
    {
    }

    ~TemporaryHome() { folder.deleteRecursively(); }

    /** Where the tool keeps its log and settings below this home. */
    juce::File toolFolder() const { return folder.getChildFile (".config/ZelvoAudio/Zelvo Update Tool"); }

    juce::File desktop() const { return folder.getChildFile ("Desktop"); }

    /** Every ZelvoReport-*.txt on the desktop. */
    juce::Array<juce::File> reportFiles() const
    {
        return desktop().findChildFiles (juce::File::findFiles, false, "ZelvoReport-*.txt");
    }

    const juce::File folder;

private:
    // Unique across the test processes that run side by side.
    static juce::File createFolder()
    {
        const auto created = juce::File::getSpecialLocation (juce::File::tempDirectory)
                                 .getChildFile ("zelvo-home-" + juce::Uuid().toString());
        created.createDirectory();
        return created;
    }

    const ScopedEnvironmentVariable home;
};
} // namespace zelvo

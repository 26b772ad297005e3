#pragma once

#include <juce_core/juce_core.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace zelvo
{
/** Points HOME at a fresh empty folder for the lifetime of the object, so the desktop folder
    the tool finds is one the test owns. */
class TemporaryHome final
{
public:
    TemporaryHome()
    {
        if (const auto* current = std::getenv ("HOME"))
            previous = current;

        // Unique across the test processes that run side by side.
        folder = juce::File::getSpecialLocation (juce::File::tempDirectory)
                     .getChildFile ("zelvo-report-home-" + juce::Uuid().toString());
        folder.createDirectory();
        ::setenv ("HOME", folder.getFullPathName().toRawUTF8(), 1);
    }

    ~TemporaryHome()
    {
        if (previous.has_value())
            ::setenv ("HOME", previous->c_str(), 1);
        else
            ::unsetenv ("HOME");

        folder.deleteRecursively();
    }

    juce::File desktop() const { return folder.getChildFile ("Desktop"); }

    /** Every ZelvoReport-*.txt on the desktop. */
    juce::Array<juce::File> reportFiles() const
    {
        return desktop().findChildFiles (juce::File::findFiles, false, "ZelvoReport-*.txt");
    }

    juce::File folder;

private:
    std::optional<std::string> previous;
};
} // namespace zelvo

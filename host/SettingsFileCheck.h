#pragma once

#include <juce_core/juce_core.h>

namespace zelvo
{
/** Decides whether a settings file may be handed to the framework's properties reader, which
    reads a compressed binary form too, has no size limit and recurses once per nesting level. */
struct SettingsFileCheck final
{
    /** Larger files are never parsed. */
    static constexpr juce::int64 maxFileSize = 1024 * 1024;

    /** PROPERTIES, VALUE and a value's own XML leave plenty of room below this. */
    static constexpr int maxDepth = 16;

    /** True when the file is missing, or is XML text within the limits whose root element is
        PROPERTIES. */
    static bool isReadable (const juce::File& file);

    /** True when the text's elements nest no deeper than maxDepth; also false for markup the
        settings never hold (document types, entity declarations) or that does not close. */
    static bool nestsWithinLimit (const juce::String& text);
};
} // namespace zelvo

#pragma once

#include <juce_core/juce_core.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace zelvo
{
/** Sets one environment variable (or, given no value, removes it) for the guard's lifetime, and
    afterwards puts back exactly what was there: the old value, or no variable at all. */
class ScopedEnvironmentVariable final
{
public:
    ScopedEnvironmentVariable (const char* nameToSet, const std::optional<juce::String>& value)
        : name (nameToSet)
    {
        if (const auto* current = std::getenv (nameToSet))
            previous = std::string (current);

        apply (value.has_value() ? std::optional<std::string> (value->toStdString()) : std::nullopt);
    }

    ~ScopedEnvironmentVariable() { apply (previous); }

private:
    void apply (const std::optional<std::string>& value)
    {
#if JUCE_WINDOWS
        // An empty value removes the variable there.
        _putenv_s (name.c_str(), value.has_value() ? value->c_str() : "");
#else
        if (value.has_value())
            setenv (name.c_str(), value->c_str(), 1);
        else
            unsetenv (name.c_str());
#endif
    }

    std::string name;
    std::optional<std::string> previous;

    JUCE_DECLARE_NON_COPYABLE (ScopedEnvironmentVariable)
};
} // namespace zelvo

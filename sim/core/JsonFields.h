/*
 * Gives the scenario and state-file readers typed checks on juce::var values parsed from JSON.
 * Each check takes where, a path such as "faults[2].nth". On failure it writes a message starting
 * with that path into error and returns false, so callers can pass the error up as it stands. Some
 * checks write out before a later test fails, so out is only meaningful when true is returned.
 */
#pragma once

#include <juce_core/juce_core.h>

#include <limits>

namespace zelvo
{
/** Typed reads of JSON values for the scenario and state files. Each returns false and sets
    error, naming the value by where, when the value has the wrong type. */
struct JsonFields final
{
    static bool readInt (const juce::var& value, const juce::String& where, int& out, juce::String& error)
    {
        // Only integer vars pass; a JSON 3.0 parses as a double and "3" as a text, and both are
        // refused. A 64-bit value must fit in int, so 3000000000 fails.
        if (value.isInt() || value.isInt64())
        {
            const auto wide = static_cast<juce::int64> (value);

            if (wide >= std::numeric_limits<int>::min() && wide <= std::numeric_limits<int>::max())
            {
                out = static_cast<int> (wide);
                return true;
            }
        }

        error = where + " must be a whole number of 32 bits";
        return false;
    }

    static bool readNonNegativeInt (const juce::var& value, const juce::String& where, int& out, juce::String& error)
    {
        // A wrong type gets readInt's message. When this check fails, out already holds the
        // negative value.
        if (!readInt (value, where, out, error))
            return false;

        if (out >= 0)
            return true;

        error = where + " must not be negative";
        return false;
    }

    static bool readString (const juce::var& value, const juce::String& where, juce::String& out, juce::String& error)
    {
        if (value.isString())
        {
            out = value.toString();
            return true;
        }

        error = where + " must be a text";
        return false;
    }

    /** A text whose characters all fit in one byte, as the library's 8-bit texts need. */
    static bool readLatin1String (const juce::var& value, const juce::String& where, juce::String& out,
                                  juce::String& error)
    {
        if (!readString (value, where, out, error))
            return false;

        // Iterating a juce::String yields whole code points, so é (233) passes and € (8364) fails.
        for (auto c : out)
        {
            if (static_cast<juce::uint32> (c) > 255)
            {
                error = where + " holds a character above 255, which an 8-bit text cannot carry";
                return false;
            }
        }

        return true;
    }

    static bool readBool (const juce::var& value, const juce::String& where, bool& out, juce::String& error)
    {
        // Only JSON true and false pass; 0 and 1 are refused.
        if (value.isBool())
        {
            out = static_cast<bool> (value);
            return true;
        }

        error = where + " must be true or false";
        return false;
    }

    static bool readStringArray (const juce::var& value, const juce::String& where, juce::StringArray& out,
                                 juce::String& error)
    {
        const auto* array = value.getArray();

        if (array == nullptr)
        {
            error = where + " must be a list of texts";
            return false;
        }

        // out is cleared first and filled item by item, so a failure part way leaves the items
        // before the bad one in it.
        out.clear();

        for (int i = 0; i < array->size(); ++i)
        {
            juce::String item;

            // Each item gets the Latin-1 check, and its path gets an index, e.g. "ports[1]".
            if (!readLatin1String (array->getReference (i), where + "[" + juce::String (i) + "]", item, error))
                return false;

            out.add (item);
        }

        return true;
    }

    /** Refuses keys outside allowed, so a misspelt key is reported instead of silently ignored. */
    static bool checkObject (const juce::var& value, const juce::String& where, const juce::StringArray& allowed,
                             juce::String& error)
    {
        // getDynamicObject gives null for any value that is not an object, arrays and texts
        // included.
        auto* object = value.getDynamicObject();

        if (object == nullptr)
        {
            error = where + " must be an object";
            return false;
        }

        // Returns at the first unknown key. StringArray::contains compares with case here, so
        // "CallMs" is refused where "callMs" is allowed.
        for (const auto& property : object->getProperties())
        {
            if (!allowed.contains (property.name.toString()))
            {
                error = where + " has the unknown key \"" + property.name.toString() + "\"";
                return false;
            }
        }

        return true;
    }
};
} // namespace zelvo

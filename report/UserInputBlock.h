#pragma once

#include "core/Prompts.h"

namespace zelvo
{
/** The contact-details block of the report: an empty line, the heading, the five details (or
    "Skipped." when there are none) and a closing empty line. The details are put in as typed,
    except that nothing in them can start a line of its own or reach a terminal as a control
    sequence: see oneLineField and commentField. */
juce::String buildUserInputBlock (const std::optional<ContactDetails>& details);

/** A one-line detail (name, country, e-mail, telephone): every line break and every other
    control character becomes a space. */
juce::String oneLineField (const juce::String& text);

/** The comment: its line breaks (LF, CR LF, CR, and the Unicode line and paragraph separators)
    are kept as "\n", each line after the first is indented like the first one's value, and every
    other control character becomes a space; so no line of it can read as a line of the report
    itself. */
juce::String commentField (const juce::String& text);
} // namespace zelvo

#pragma once

#include "core/Prompts.h"

namespace zelvo
{
/** The contact-details block of the report: an empty line, the heading, the five details as
    typed (or "Skipped." when there are none) and a closing empty line. */
juce::String buildUserInputBlock (const std::optional<ContactDetails>& details);
} // namespace zelvo

#include "report/UserInputBlock.h"

namespace zelvo
{
juce::String buildUserInputBlock (const std::optional<ContactDetails>& details)
{
    juce::String block ("\n-------------------- Additional User Input --------------------\n\n");

    if (details.has_value())
    {
        block << "Name: \t\t" << details->name << "\n"
              << "Country: \t" << details->country << "\n"
              << "Email: \t\t" << details->email << "\n"
              << "Telephone: \t" << details->telephone << "\n"
              << "Comments: \t" << details->comment << "\n";
    }
    else
    {
        block << "Skipped.\n";
    }

    return block + "\n";
}
} // namespace zelvo

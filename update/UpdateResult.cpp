/*
 * Renders the result's lines through a lookup and records new ones: each say function prints the
 * line in English at once, then stores it so its text can be made again in another language later.
 */
#include "update/UpdateResult.h"

namespace zelvo
{
juce::String UpdateResult::failureText (const TextLookup& lookup) const
{
    return linesText (failureLines, lookup);
}

juce::String UpdateResult::summaryText (const TextLookup& lookup) const
{
    return linesText (summaryLines, lookup);
}

void sayFailure (ChainSession& session, UpdateResult& result, const UpdateLine& line)
{
    session.printToConsole (lineText (line, asEnglish));
    result.failureLines.push_back (line);
}

void saySummary (ChainSession& session, UpdateResult& result, const UpdateLine& line)
{
    session.printToConsole (lineText (line, asEnglish));
    result.summaryLines.push_back (line);
}
} // namespace zelvo

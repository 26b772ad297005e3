/*
 * Writes each console line to the log, then, under a lock, as printable text on the stream,
 * flushed at once.
 */
#include "cli/TerminalConsole.h"

#include "core/PrintableText.h"
#include "host/AppLogger.h"

namespace zelvo
{
void TerminalConsole::printToConsole (const juce::String& line)
{
    writeToLog (line);

    const juce::ScopedLock scope (lock);
    std::fputs (printableText (line).toRawUTF8(), stream);
    std::fputc ('\n', stream);
    std::fflush (stream);
}

} // namespace zelvo

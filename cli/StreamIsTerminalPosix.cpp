/*
 * Asks the POSIX isatty call about the stream's file descriptor.
 */
#include "cli/StreamIsTerminal.h"

#include <unistd.h>

namespace zelvo
{
bool streamIsTerminal (std::FILE* stream)
{
    return ::isatty (::fileno (stream)) != 0;
}
} // namespace zelvo

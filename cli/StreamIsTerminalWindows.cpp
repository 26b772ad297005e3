/*
 * Asks the Windows C runtime's _isatty about the stream's descriptor.
 */
#include "cli/StreamIsTerminal.h"

#include <io.h>

namespace zelvo
{
bool streamIsTerminal (std::FILE* stream)
{
    return ::_isatty (::_fileno (stream)) != 0;
}
} // namespace zelvo

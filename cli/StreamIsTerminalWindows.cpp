#include "cli/StreamIsTerminal.h"

#include <io.h>

bool streamIsTerminal (std::FILE* stream)
{
    return ::_isatty (::_fileno (stream)) != 0;
}

#include "cli/StreamIsTerminal.h"

#include <unistd.h>

bool streamIsTerminal (std::FILE* stream)
{
    return ::isatty (::fileno (stream)) != 0;
}

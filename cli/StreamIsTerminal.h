#pragma once

#include <cstdio>

namespace zelvo
{
/** True when the stream is an interactive terminal or console rather than a file or a pipe. */
bool streamIsTerminal (std::FILE* stream);
} // namespace zelvo

#pragma once

#include <cstdio>

/** True when the stream is an interactive terminal or console rather than a file or a pipe. */
bool streamIsTerminal (std::FILE* stream);

#pragma once

#include <functional>
#include <string>

namespace zelvo
{
/** Where the HEX reader writes its console lines; kept free of the framework so the reader
    builds on its own. */
using HexConsoleSink = std::function<void (const std::string& line)>;
} // namespace zelvo

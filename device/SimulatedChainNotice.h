#pragma once

#include <juce_core/juce_core.h>

namespace zelvo
{
/** What the tool says wherever the user looks when the loaded device library is our simulated
    one (`DeviceLibrary::isSimulated`), so a demo chain is never taken for the user's own. */
namespace SimulatedChainNotice
{
/** The console and log line, also the first line of every zelvo-update run on it. */
constexpr const char* consoleLine = "Running on the simulated chain";

/** The connection label while the simulated chain answers. */
constexpr const char* connectedText = NEEDS_TRANS ("Connected (simulated chain)");

/** Added to the About view. */
constexpr const char* aboutText = NEEDS_TRANS ("Running on the simulated chain: a demo, not your loudspeakers.");
} // namespace SimulatedChainNotice
} // namespace zelvo

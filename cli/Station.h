#pragma once

#include "cli/CommandLineRun.h"

namespace zelvo
{
/** zelvo-update station: watches one port for chain after chain. Looks every 2 s (on the
    clock), runs the automatic update on each chain that answers as "update --yes" does, prints
    one result line per chain (and appends it to the record file), and waits until that chain is
    gone before it takes the next. Runs until interrupted: 0 when that finds it waiting; during an
    update the upload in progress finishes, the chain is recorded as interrupted and the exit code
    is the signal's. */
int runStation (const CommandLineOptions& options, DeviceLibrary& device, Clock& clock, CommandLineStreams streams,
                Interruption* interruption);
} // namespace zelvo

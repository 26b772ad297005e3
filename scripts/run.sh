#!/usr/bin/env bash
# Installs what is missing, builds, and starts the tool. With no device library of the
# maker's next to it, the tool runs on the simulated demo chain. Without a display it says
# so and runs the command-line front end on the demo chain instead: a status check, then
# the automatic update.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
scripts/build.sh

bin="${ZELVO_BUILD_DIR:-build}/bin"

if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
    exec "$bin/Zelvo Update Tool" "$@"
fi

echo "No display found: running zelvo-update on the demo chain instead of the window."
echo
echo "\$ zelvo-update status"
status=0
"$bin/zelvo-update" status || status=$?

# 3 means the status check found something to update.
if [ "$status" -ne 0 ] && [ "$status" -ne 3 ]; then
    exit "$status"
fi

echo
echo "\$ zelvo-update update --yes"
exec "$bin/zelvo-update" update --yes

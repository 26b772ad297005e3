#!/usr/bin/env bash
# Installs what is missing, builds, and starts the tool. With no device library of the
# maker's next to it, the tool runs on the simulated demo chain.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
scripts/build.sh

build_dir="${ZELVO_BUILD_DIR:-build}"
exec "$build_dir/bin/Zelvo Update Tool" "$@"

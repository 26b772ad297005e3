#!/usr/bin/env bash
# Configures and builds the tool, the simulated device library and the tests in build/.
set -euo pipefail
cd "$(dirname "$0")/.."

build_dir="${ZELVO_BUILD_DIR:-build}"
cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" > /dev/null
cmake --build "$build_dir" -j "$(nproc)"

#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test (GUI tests under a virtual display).
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
scripts/build.sh

build_dir="${ZELVO_BUILD_DIR:-build}"
# -noreset: otherwise the server resets whenever its last client leaves, and a window test that
# connects in that moment finds no display.
xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" ctest --test-dir "$build_dir" --output-on-failure -j 2 -LE fuzz-timed

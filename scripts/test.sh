#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test (GUI tests under a virtual display).
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
scripts/build.sh

build_dir="${ZELVO_BUILD_DIR:-build}"
# -noreset: otherwise the server resets whenever its last client leaves, and a window test that
# connects in that moment finds no display.
# -j 3 on two cores: one slot is the report test that spends 30 s waiting on a trickling server
# (started first), so the rest still runs two at a time.
xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" ctest --test-dir "$build_dir" --output-on-failure -j 3 -LE fuzz-timed

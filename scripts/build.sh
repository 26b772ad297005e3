#!/usr/bin/env bash
# Configures and builds the tool, the simulated device library and the tests in build/ (or
# ZELVO_BUILD_DIR), every compile through the compiler cache. Arguments go to CMake's configure;
# ZELVO_BUILD_TARGETS (space-separated) builds only those targets.
# The configure output is kept in <build folder>/configure.log and printed when it fails.
set -euo pipefail
cd "$(dirname "$0")/.."
root="$(pwd)"
source scripts/compiler-cache.sh

build_dir="${ZELVO_BUILD_DIR:-build}"
mkdir -p "$build_dir"
configure_log="$build_dir/configure.log"
if ! cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${compiler_cache[@]}" "$@" \
        > "$configure_log" 2>&1; then
    cat "$configure_log" >&2
    echo "Configuring $build_dir failed (the output above is kept in $configure_log)." >&2
    exit 1
fi

targets=()
for target in ${ZELVO_BUILD_TARGETS:-}; do
    targets+=(--target "$target")
done
cmake --build "$build_dir" -j "$(nproc)" "${targets[@]}"
compiler_cache_report "$build_dir"

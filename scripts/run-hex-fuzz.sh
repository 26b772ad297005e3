#!/usr/bin/env bash
# Runs the HEX reader fuzz target (built by the hex_reader_fuzzer CMake target with
# -DZELVO_BUILD_FUZZERS=ON) for a bounded time, seeded with the given corpus folders.
# Usage: run-hex-fuzz.sh FUZZER OUTPUT_DIR SEED... (ZELVO_FUZZ_SECONDS, default 20)
# A seed is a folder or a single file; libFuzzer reads only folders, so single files are copied
# into one of their own.
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
binary="$1"
out="$2"
shift 2
seconds="${ZELVO_FUZZ_SECONDS:-20}"

# A fresh working corpus each run, so the run time stays the same from run to run.
corpus="$out/corpus"
rm -rf "$corpus"
mkdir -p "$corpus"

seed_files="$out/seed-files"
rm -rf "$seed_files"
mkdir -p "$seed_files"
seeds=("$seed_files")
for seed in "$@"; do
    if [ -d "$seed" ]; then
        seeds+=("$seed")
    else
        cp "$seed" "$seed_files/"
    fi
done

"$binary" "$corpus" "${seeds[@]}" \
    -dict="$root/fuzz/hex.dict" \
    -max_total_time="$seconds" \
    -max_len=65536 \
    -timeout=10 \
    -rss_limit_mb=2048 \
    -print_final_stats=1 \
    -artifact_prefix="$out/"

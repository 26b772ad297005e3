#!/usr/bin/env bash
# Builds the HEX reader fuzz target with clang (libFuzzer, AddressSanitizer, UndefinedBehaviorSanitizer)
# straight from its sources and runs it for a bounded time, seeded with the test fixtures.
# Usage: run-hex-fuzz.sh [OUTPUT_DIR] [SECONDS]
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
out="${1:-$root/build/fuzz}"
seconds="${2:-20}"

mkdir -p "$out"
binary="$out/hex_reader_fuzzer"

clang++ -std=c++17 -O1 -g -fno-omit-frame-pointer \
    -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=all \
    -I "$root" \
    "$root/fuzz/HexReaderFuzzer.cpp" \
    "$root/transfer/HexImage.cpp" \
    "$root/transfer/HexImageReader.cpp" \
    "$root/transfer/HexChunks.cpp" \
    "$root/transfer/SmpsImageCheck.cpp" \
    -o "$binary"

# A fresh working corpus each run, so the run time stays the same from run to run.
corpus="$out/corpus"
rm -rf "$corpus"
mkdir -p "$corpus"

"$binary" "$corpus" "$root/tests/transfer/fixtures" "$root/fuzz/seeds" \
    -dict="$root/fuzz/hex.dict" \
    -max_total_time="$seconds" \
    -max_len=65536 \
    -timeout=10 \
    -rss_limit_mb=2048 \
    -print_final_stats=1 \
    -artifact_prefix="$out/"

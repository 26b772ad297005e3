#!/usr/bin/env bash
# Builds the tool and its tests with runtime checks in a build folder of their own and runs the
# tests under them (window tests under a virtual display, as scripts/test.sh does):
#   address  AddressSanitizer + UndefinedBehaviorSanitizer, built with clang (build-asan/)
#   thread   ThreadSanitizer (build-tsan/)
# address runs every test; thread every test but the end-to-end window tests (see below).
# The first report ends its process with a failure. Every report, also one from a program a test
# starts (the tool, zelvo-update), is written to <build folder>/sanitizer-reports/ and printed at
# the end; the run fails when there is any.
# Usage: test-sanitizers.sh address|thread [ctest arguments...]
set -euo pipefail
cd "$(dirname "$0")/.."
root="$(pwd)"

sanitizer="${1:-}"
shift || true

case "$sanitizer" in
    address) build_dir="${ZELVO_ASAN_BUILD_DIR:-build-asan}" ;;
    thread) build_dir="${ZELVO_TSAN_BUILD_DIR:-build-tsan}" ;;
    *)
        echo "usage: $0 address|thread [ctest arguments...]" >&2
        exit 2
        ;;
esac

reports="$root/$build_dir/sanitizer-reports"
# Only for third-party code, each with its reason.
suppressions="$root/scripts/sanitizers"
compiler=()
left_out=()

if [ "$sanitizer" = address ]; then
    # clang: its UndefinedBehaviorSanitizer honours log_path, gcc's does not (see cmake/Sanitizers.cmake).
    compiler=(-DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++)
    # A quarantine of 32 MiB instead of 256: freed blocks stay resident while quarantined, and the
    # report test that bounds the memory a huge reply takes measures the process's peak.
    export ASAN_OPTIONS="halt_on_error=1:detect_stack_use_after_return=1:check_initialization_order=1:strict_init_order=1:quarantine_size_mb=32:log_path=$reports/asan"
    export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1:suppressions=$suppressions/ubsan.supp:log_path=$reports/ubsan"
    export LSAN_OPTIONS="suppressions=$suppressions/lsan.supp:print_suppressions=0"
else
    export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1:log_path=$reports/tsan"
    # The end-to-end window tests start the whole tool and wait on the display in real time (a
    # close, a focus): under ThreadSanitizer the tool runs many times slower and one of them
    # timed out on a quiet machine. The panel, progress window and discovery tests still run
    # here in the test process, the command line's process tests with the tool's threads, and
    # the address run takes the end-to-end tests too.
    left_out=(-E 'EndToEnd')
fi

scripts/install-deps.sh
rm -rf "$reports"
mkdir -p "$reports"
# The options are set before the build: it runs the test programs to list their tests.
ZELVO_BUILD_DIR="$build_dir" scripts/build.sh -DZELVO_SANITIZER="$sanitizer" "${compiler[@]}"

# As in scripts/test.sh, -noreset keeps the display up between window tests. Two tests at a
# time, not three: the instrumented programs run several times slower and use both cores, and a
# window test's waits (30 s for a box) are meant for a tool that gets its share of them.
status=0
xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" \
    ctest --test-dir "$build_dir" --output-on-failure -j 2 -LE fuzz-timed "${left_out[@]}" "$@" || status=$?

if [ -n "$(ls -A "$reports")" ]; then
    for report in "$reports"/*; do
        echo "==== $report"
        cat "$report"
    done
    echo "$sanitizer sanitizer: $(ls "$reports" | wc -l) report(s), see above" >&2
    exit 1
fi

exit "$status"

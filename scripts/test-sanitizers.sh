#!/usr/bin/env bash
# Builds the tool and its tests with runtime checks in a build folder of their own and runs the
# tests under them (window tests under a virtual display, as scripts/test.sh does). The first
# report ends the process with a failure, so a clean run is a run without reports.
#   address  AddressSanitizer + UndefinedBehaviorSanitizer, every test (build-asan/)
#   thread   ThreadSanitizer, the engine, job and window tests (build-tsan/)
# Usage: test-sanitizers.sh address|thread [ctest arguments...]
set -euo pipefail
cd "$(dirname "$0")/.."
root="$(pwd)"

sanitizer="${1:-}"
shift || true

case "$sanitizer" in
    address)
        build_dir="${ZELVO_ASAN_BUILD_DIR:-build-asan}"
        export ASAN_OPTIONS="halt_on_error=1:detect_stack_use_after_return=1:strict_string_checks=1:check_initialization_order=1"
        export LSAN_OPTIONS="suppressions=$root/scripts/sanitizers/lsan.supp:print_suppressions=0"
        export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
        tests=()
        ;;
    thread)
        build_dir="${ZELVO_TSAN_BUILD_DIR:-build-tsan}"
        export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1:suppressions=$root/scripts/sanitizers/tsan.supp:print_suppressions=0"
        tests=()
        ;;
    *)
        echo "usage: $0 address|thread [ctest arguments...]" >&2
        exit 2
        ;;
esac

scripts/install-deps.sh
# The options are set before the build: it runs the test programs to list their tests.
ZELVO_BUILD_DIR="$build_dir" scripts/build.sh -DZELVO_SANITIZER="$sanitizer"

# As in scripts/test.sh: -noreset keeps the display up between window tests, -j 3 lets the
# report test that waits 30 s on a trickling server overlap the rest.
xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" \
    ctest --test-dir "$build_dir" --output-on-failure -j 3 -LE fuzz-timed "${tests[@]}" "$@"

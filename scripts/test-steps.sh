# Sourced by the package and Windows test scripts: named steps, and failures that are counted
# so one run reports every check that failed instead of stopping at the first.
failures=0

fail() {
    echo "FAILED: $*"
    failures=$((failures + 1))
}

step() {
    echo
    echo "== $* ($(date +%T))"
}

# Sourced by the scripts that compile (after they have set root to the checkout): every compile
# goes through ccache. Its cache lies outside the checkout, so that a fresh clone (CI clones anew
# for every run) finds what earlier builds left; paths below the checkout are hashed relative to
# it and the working folder is left out of the hash, so a clone at another path hits as well.
#   compiler_cache   the CMake arguments that put ccache in front of the C and C++ compilers
#   compiler_cache_report NAME   says how many of the compiles since sourcing came from the cache
export CCACHE_DIR="${CCACHE_DIR:-${XDG_CACHE_HOME:-$HOME/.cache}/zelvo-ccache}"
export CCACHE_BASEDIR="$root"
export CCACHE_NOHASHDIR=1
export CCACHE_MAXSIZE="${CCACHE_MAXSIZE:-16G}"
compiler_cache=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)

# The counters are the cache's own and shared by every build on the machine: the report counts
# the difference since sourcing, which includes a build running beside this one.
compiler_cache_counter() {
    ccache --print-stats 2> /dev/null | awk -v name="$1" '$1 == name { print $2 }'
}
compiler_cache_hits() {
    echo $(($(compiler_cache_counter direct_cache_hit) + $(compiler_cache_counter preprocessed_cache_hit)))
}
compiler_cache_hits_at_start="$(compiler_cache_hits)"
compiler_cache_misses_at_start="$(compiler_cache_counter cache_miss)"

compiler_cache_report() {
    local hits=$(($(compiler_cache_hits) - compiler_cache_hits_at_start))
    local misses=$(($(compiler_cache_counter cache_miss) - compiler_cache_misses_at_start))
    local compiles=$((hits + misses))
    if [ "$compiles" -eq 0 ]; then
        echo "Compiler cache ($1): nothing compiled"
    else
        echo "Compiler cache ($1): $hits of $compiles compiles from the cache ($((100 * hits / compiles)) %)"
    fi
}

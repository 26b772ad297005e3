#!/usr/bin/env bash
# Installs what the Windows cross build, its package and the Wine tests need on Debian 12, on
# top of scripts/install-deps.sh, then builds libpng and libjpeg-turbo for MinGW from Debian's
# own sources (static, into build-win-deps/prefix), since Debian ships no MinGW builds of them.
# Idempotent: what is already there is left as it is.
set -euo pipefail
cd "$(dirname "$0")/.."
root="$(pwd)"

scripts/install-deps.sh windows

# The upstream releases Debian 12 ships; the newest Debian revision of each (security fixes) is built.
png_upstream=1.6.39
jpeg_upstream=2.1.5

deps="${ZELVO_WIN_DEPS_DIR:-$root/build-win-deps}"
prefix="$deps/prefix"
stamp="$prefix/versions"
wanted="libpng $png_upstream, libjpeg-turbo $jpeg_upstream"

if [ -f "$stamp" ] && [ "$(head -n 1 "$stamp")" = "$wanted" ]; then
    exit 0
fi

echo "Building for MinGW: $wanted"
rm -rf "$deps"
mkdir -p "$deps/apt/lists/partial" "$deps/src"

# A private source list and list folder, so the machine's own apt configuration stays untouched:
# the deb-src entries mirror the Debian archives apt already uses for this release.
codename="$(. /etc/os-release && echo "$VERSION_CODENAME")"
keyring=/usr/share/keyrings/debian-archive-keyring.gpg
apt-cache policy | awk -v codename="$codename" -v keyring="$keyring" '
    $1 ~ /^[0-9]+$/ && $2 ~ /^[a-z]+:\/\// && $3 ~ "^" codename "(-[a-z]+)?/main$" {
        split($3, suite, "/")
        line = "deb-src [signed-by=" keyring "] " $2 " " suite[1] " main"
        if (! (line in seen)) { seen[line] = 1; print line }
    }' > "$deps/apt/sources.list"

if [ ! -s "$deps/apt/sources.list" ]; then
    echo "No Debian $codename archive found in apt's sources; cannot fetch the library sources." >&2
    exit 1
fi

apt_options=(
    -o "Dir::Etc::SourceList=$deps/apt/sources.list"
    -o "Dir::Etc::SourceParts=-"
    -o "Dir::State::Lists=$deps/apt/lists"
    -o "Dir::Cache::pkgcache=" -o "Dir::Cache::srcpkgcache="
    -o "APT::Sandbox::User=root"
)
apt-get "${apt_options[@]}" update -qq
# Newest revision first; a mirror may lack the newest one's files, then the next is taken.
fetch_source() {
    local version
    for version in $(apt-cache "${apt_options[@]}" showsrc "$1" | sed -n 's/^Version: //p' | sort -r -V); do
        if (cd "$deps/src" && apt-get "${apt_options[@]}" source -qq "$1=$version" > /dev/null 2>&1); then
            return 0
        fi
        echo "Source $1 $version could not be fetched; trying an older revision."
    done
    echo "No source of $1 could be fetched." >&2
    return 1
}
fetch_source libpng1.6
fetch_source libjpeg-turbo
source_versions="$(cd "$deps/src" && ls -1 ./*.dsc | xargs -n 1 basename | tr '\n' ' ')"
rm -rf "$deps/apt"
for source in "$deps/src/libpng1.6-$png_upstream" "$deps/src/libjpeg-turbo-$jpeg_upstream"; do
    if [ ! -d "$source" ]; then
        echo "Debian's sources are not the expected release: $source_versions" >&2
        exit 1
    fi
done

toolchain="$root/cmake/MinGW-w64-x86_64.cmake"
common=(-G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release
        -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_POSITION_INDEPENDENT_CODE=ON)
jobs="$(nproc)"

zlib=/usr/x86_64-w64-mingw32/lib/libz.a
png_source="$deps/src/libpng1.6-$png_upstream"
cmake -S "$png_source" -B "$deps/build-png" "${common[@]}" -Wno-dev \
    -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF -DPNG_FRAMEWORK=OFF \
    -DZLIB_LIBRARY="$zlib" -DZLIB_INCLUDE_DIR=/usr/x86_64-w64-mingw32/include > /dev/null
cmake --build "$deps/build-png" -j "$jobs" > /dev/null
cmake --install "$deps/build-png" > /dev/null

jpeg_source="$deps/src/libjpeg-turbo-$jpeg_upstream"
cmake -S "$jpeg_source" -B "$deps/build-jpeg" "${common[@]}" -Wno-dev \
    -DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_TURBOJPEG=OFF -DWITH_JPEG8=OFF > /dev/null
cmake --build "$deps/build-jpeg" -j "$jobs" > /dev/null
cmake --install "$deps/build-jpeg" > /dev/null

# JUCE's JPEG loader includes the library's internal header, which no install carries.
cp "$jpeg_source/jpegint.h" "$prefix/include/"
# Windows' rpcndr.h defines boolean only where it is included; JUCE reads jpeglib.h inside a
# namespace of its own, so the type must be declared there whatever was included before.
sed -i '/#ifndef __RPCNDR_H__/,/#endif/c\typedef unsigned char boolean;' "$prefix/include/jconfig.h"

rm -rf "$deps/src" "$deps/build-png" "$deps/build-jpeg"
printf '%s\n%s\n' "$wanted" "$source_versions" > "$stamp"

#!/usr/bin/env bash
# Installs what is missing, cross-builds the tool for 64-bit Windows with MinGW-w64 into
# build-win/, signs the programs when a certificate is given (scripts/sign-windows.sh), and packs
#   build-win/ZelvoUpdateTool-<version>-windows-x64.zip   unzip anywhere and run
#   build-win/ZelvoUpdateTool-<version>-windows-x64.msi   the installer (signed too)
set -euo pipefail
cd "$(dirname "$0")/.."
root="$(pwd)"

scripts/install-windows-deps.sh

source scripts/compiler-cache.sh

build_dir="${ZELVO_WIN_BUILD_DIR:-build-win}"
juce_dir="$(dirname "$(dpkg -L juce-modules-source | grep '/JUCEConfig.cmake$' | head -n 1)")"

# Release, not a debug build: JUCE's big objects make the MinGW archiver and linker very slow at -O0.
mkdir -p "$build_dir"
configure_log="$build_dir/configure.log"
if ! cmake -S . -B "$build_dir" -G Ninja \
        -DCMAKE_TOOLCHAIN_FILE="$root/cmake/MinGW-w64-x86_64.cmake" \
        -DCMAKE_BUILD_TYPE=Release \
        "${compiler_cache[@]}" \
        -DJUCE_DIR="$juce_dir" \
        -DZELVO_WINDOWS_DEPS_DIR="${ZELVO_WIN_DEPS_DIR:-$root/build-win-deps}" > "$configure_log" 2>&1; then
    cat "$configure_log" >&2
    echo "Configuring $build_dir failed (the output above is kept in $configure_log)." >&2
    exit 1
fi
cmake --build "$build_dir" -j "$(nproc)" --target ZelvoUpdateTool zelvo_update ZelvoInterface

version="$(cat "$build_dir/version.txt")"
name="ZelvoUpdateTool-$version-windows-x64"
stage="$build_dir/package/$name"
rm -rf "$build_dir/package"
mkdir -p "$stage/firmware"

cp "$build_dir/bin/Zelvo Update Tool.exe" "$build_dir/bin/zelvo-update.exe" \
   "$build_dir/bin/ZelvoInterface.dll" "$build_dir/bin/demo-chain.json" "$stage/"
x86_64-w64-mingw32-strip "$stage"/*.exe "$stage"/*.dll
scripts/sign-windows.sh "$stage"/*.exe

# The images built into the tool, for an update by hand (Update with Ctrl held): the build
# leaves a copy of each.
cp "$build_dir"/resources/firmware/images/* "$stage/firmware/"

cp "$build_dir/packaging/windows/README.txt" "$stage/README.txt"
cp LICENSE "$stage/LICENSE.txt"
# Notepad and friends expect CR LF.
sed -i 's/\r\?$/\r/' "$stage/README.txt" "$stage/LICENSE.txt"

zip_file="$build_dir/$name.zip"
rm -f "$zip_file"
(cd "$build_dir/package" && zip -q -r -X "$root/$zip_file" "$name")
echo "Package: $zip_file ($(du -k "$zip_file" | cut -f 1) KiB)"

msi_file="$build_dir/$name.msi"
scripts/build-windows-installer.sh "$stage" "$version" "$msi_file"
# Said once above when there is nothing to sign with.
if [ -n "${ZELVO_SIGN_CERT:-}" ] && [ -n "${ZELVO_SIGN_KEY:-}" ]; then
    scripts/sign-windows.sh "$msi_file"
fi
compiler_cache_report "$build_dir"

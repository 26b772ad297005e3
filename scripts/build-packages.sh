#!/usr/bin/env bash
# Builds every package from a fresh Debian 12 machine, installing what it needs first, and puts
# them into dist/:
#   zelvo-update-tool_<version>_amd64.deb        Debian and Ubuntu: the tool
#   zelvo-update-tool-demo_<version>_amd64.deb   Debian and Ubuntu: the simulated demo chain
#   ZelvoUpdateTool-<version>-windows-x64.msi    Windows installer
#   ZelvoUpdateTool-<version>-windows-x64.zip    Windows, without installing
# The Windows programs and installer are signed when ZELVO_SIGN_CERT and ZELVO_SIGN_KEY are set
# (see scripts/sign-windows.sh).
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
scripts/build.sh
scripts/build-debian-packages.sh
scripts/build-windows-package.sh

build_dir="${ZELVO_BUILD_DIR:-build}"
win_build_dir="${ZELVO_WIN_BUILD_DIR:-build-win}"
version="$(cat "$build_dir/version.txt")"
arch="$(dpkg --print-architecture)"

rm -rf dist
mkdir -p dist
cp "$build_dir/zelvo-update-tool_${version}_${arch}.deb" "$build_dir/zelvo-update-tool-demo_${version}_${arch}.deb" \
   "$win_build_dir/ZelvoUpdateTool-$version-windows-x64.msi" "$win_build_dir/ZelvoUpdateTool-$version-windows-x64.zip" \
   dist/
echo
echo "Packages in dist/:"
ls -l dist

#!/usr/bin/env bash
# Builds the Windows installer (MSI, with wixl from Debian's msitools) from the unpacked Windows
# package that scripts/build-windows-package.sh stages:
#   build-windows-installer.sh STAGE_DIR VERSION OUTPUT.msi
# Per-machine, into "Zelvo Audio\Zelvo Update Tool" under Program Files; the simulated device
# library and demo chain are the optional feature "Demo" (ADDLOCAL=Demo), off by default.
set -euo pipefail

if [ $# -ne 3 ]; then
    echo "usage: $0 STAGE_DIR VERSION OUTPUT.msi" >&2
    exit 2
fi

root="$(cd "$(dirname "$0")/.." && pwd)"
stage="$(cd "$1" && pwd)"
version="$2"
output="$(cd "$(dirname "$3")" && pwd)/$(basename "$3")"

# wixl takes the files' sources only as paths relative to where it runs.
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
ln -s "$stage" "$work/stage"
python3 "$root/scripts/make-icon.py" ico "$root/resources/pictures/logo.png" "$work/ZelvoUpdateTool.ico"
# The firmware images' files, from the table of firmware roles.
python3 "$root/resources/firmware/roles.py" wix > "$work/firmware.wxi"

# Its notes on elements it leaves to Windows Installer's defaults are not errors.
(cd "$work" && wixl -a x64 -D Version="$version" -D StageDir=stage -D IconFile=ZelvoUpdateTool.ico \
    -o installer.msi "$root/packaging/windows/ZelvoUpdateTool.wxs" 2> wixl.log) ||
    { cat "$work/wixl.log" >&2; exit 1; }
mv "$work/installer.msi" "$output"
echo "Installer: $output ($(du -k "$output" | cut -f 1) KiB)"

#!/usr/bin/env bash
# Packs the Linux build (build/, made by scripts/build.sh and reused as it is) into two Debian
# packages beside it:
#   build/zelvo-update-tool_<version>_amd64.deb       the window and zelvo-update
#   build/zelvo-update-tool-demo_<version>_amd64.deb  our simulated device library and demo chain
# Everything lands in the package's own places: /usr/lib/zelvo-update-tool/ (the programs, and the
# device library beside them, where the tool looks for it), /usr/bin/zelvo-update, the usual
# /usr/share/ folders for the menu entry, icons, AppStream data, man page and completion, and the
# station's systemd template unit in /lib/systemd/system (not enabled: no maintainer scripts).
set -euo pipefail
cd "$(dirname "$0")/.."
root="$(pwd)"

build_dir="${ZELVO_BUILD_DIR:-build}"
cmake --build "$build_dir" -j "$(nproc)" --target ZelvoUpdateTool zelvo_update ZelvoInterface

version="$(cat "$build_dir/version.txt")"
arch="$(dpkg --print-architecture)"
app_id=example.zelvo_audio.ZelvoUpdateTool
# The files that name the version come configured from the build tree.
linux=packaging/linux
linux_configured="$build_dir/packaging/linux"
libdir=usr/lib/zelvo-update-tool
maintainer="Zelvo Audio <support@zelvo-audio.example>"

work="$build_dir/deb"
rm -rf "$work"
umask 022

# The files common to both packages: copyright and changelog in /usr/share/doc/<package>.
add_docs() {
    local stage="$1" package="$2"
    local doc="$stage/usr/share/doc/$package"
    install -d "$doc"
    install -m 644 "$linux/copyright" "$doc/copyright"
    # A native package's changelog; -n keeps the time stamp out, so rebuilds are identical.
    sed "1s/^zelvo-update-tool /$package /" "$linux_configured/changelog" | gzip -9n > "$doc/changelog.gz"
    chmod 644 "$doc/changelog.gz"
}

strip_into() {
    install -m "$1" "$2" "$3"
    strip --strip-unneeded --remove-section=.comment --remove-section=.note "$3"
}

# The package's library dependencies, computed from its binaries by dpkg-shlibdeps.
shared_library_depends() {
    local scratch="$work/shlibdeps"
    rm -rf "$scratch"
    mkdir -p "$scratch/debian"
    printf 'Source: zelvo-update-tool\n\nPackage: zelvo-update-tool\nArchitecture: any\n' > "$scratch/debian/control"
    local binaries=()
    for binary in "$@"; do binaries+=("$root/$binary"); done
    (cd "$scratch" && dpkg-shlibdeps -O "${binaries[@]}" 2> /dev/null) | sed -n 's/^shlibs:Depends=//p'
}

write_control() {
    local stage="$1" package="$2" depends="$3" summary="$4" description="$5"
    local size
    size="$(du -k -s --exclude=DEBIAN "$stage" | cut -f 1)"
    install -d "$stage/DEBIAN"
    {
        echo "Package: $package"
        echo "Version: $version"
        echo "Architecture: $arch"
        echo "Maintainer: $maintainer"
        echo "Installed-Size: $size"
        echo "Depends: $depends"
        echo "Section: utils"
        echo "Priority: optional"
        echo "Homepage: https://www.zelvo-audio.example/"
        echo "Description: $summary"
        echo "$description" | fold -s -w 78 | sed 's/ *$//; s/^/ /'
    } > "$stage/DEBIAN/control"
    (cd "$stage" && find . -path ./DEBIAN -prune -o -type f -printf '%P\0' | sort -z | xargs -0 md5sum) \
        > "$stage/DEBIAN/md5sums"
    chmod 644 "$stage/DEBIAN/control" "$stage/DEBIAN/md5sums"
}

build_deb() {
    local stage="$1" package="$2"
    find "$stage" -type d -exec chmod 755 {} +
    dpkg-deb --root-owner-group -Zxz --build "$stage" "$build_dir/${package}_${version}_${arch}.deb" > /dev/null
    echo "Package: $build_dir/${package}_${version}_${arch}.deb"
}

# --- zelvo-update-tool -------------------------------------------------------------------------
main="$work/zelvo-update-tool"
install -d "$main/$libdir/firmware" "$main/usr/bin"
strip_into 755 "$build_dir/bin/Zelvo Update Tool" "$main/$libdir/Zelvo Update Tool"
strip_into 755 "$build_dir/bin/zelvo-update" "$main/$libdir/zelvo-update"
ln -s ../lib/zelvo-update-tool/zelvo-update "$main/usr/bin/zelvo-update"

# The images built into the tool, for an update by hand: the build leaves a copy of each.
install -m 644 "$build_dir"/resources/firmware/images/* "$main/$libdir/firmware/"

install -D -m 644 "$linux/$app_id.desktop" "$main/usr/share/applications/$app_id.desktop"
install -D -m 644 "$linux_configured/$app_id.metainfo.xml" "$main/usr/share/metainfo/$app_id.metainfo.xml"
install -D -m 644 "$linux/zelvo-update.bash-completion" "$main/usr/share/bash-completion/completions/zelvo-update"
install -d "$main/usr/share/man/man1"
gzip -9n < "$linux_configured/zelvo-update.1" > "$main/usr/share/man/man1/zelvo-update.1.gz"
chmod 644 "$main/usr/share/man/man1/zelvo-update.1.gz"
# One station per serial port (docs/station.md); Debian 12 keeps packaged units below /lib.
install -D -m 644 "$linux/zelvo-update-station@.service" "$main/lib/systemd/system/zelvo-update-station@.service"

# The icon in the hicolor sizes menus ask for, scaled from the tool's logo.
for size in 16 24 32 48 64 128 256; do
    icon="$main/usr/share/icons/hicolor/${size}x${size}/apps/$app_id.png"
    install -d "$(dirname "$icon")"
    python3 scripts/make-icon.py png "$size" resources/pictures/logo.png "$icon"
    chmod 644 "$icon"
done

add_docs "$main" zelvo-update-tool
install -m 644 docs/station.md "$main/usr/share/doc/zelvo-update-tool/station.md"
# The framework opens the X11 libraries at run time, where dpkg-shlibdeps cannot see them.
x11_depends="libx11-6, libxcursor1, libxext6, libxinerama1, libxrandr2, libxrender1"
write_control "$main" zelvo-update-tool \
    "$(shared_library_depends "$main/$libdir/Zelvo Update Tool" "$main/$libdir/zelvo-update"), $x11_depends" \
    "firmware updater for Zelvo active loudspeakers" \
    "The Zelvo Update Tool keeps a chain of Zelvo active loudspeakers up to date: it finds the serial port the chain hangs on, reads every processor's firmware version, brings each one that is behind up to the firmware built into the tool and verifies the result. It also uploads single firmware files by hand and sends a system report to Zelvo Audio's support team. The command zelvo-update does the same from a terminal or a script. The device library of Zelvo Audio (libZelvoInterface.so) goes into /usr/lib/zelvo-update-tool; for a demonstration without loudspeakers install zelvo-update-tool-demo."
build_deb "$main" zelvo-update-tool

# --- zelvo-update-tool-demo --------------------------------------------------------------------
demo="$work/zelvo-update-tool-demo"
install -d "$demo/$libdir"
strip_into 644 "$build_dir/bin/libZelvoInterface.so" "$demo/$libdir/libZelvoInterface.so"
install -m 644 "$build_dir/bin/demo-chain.json" "$demo/$libdir/demo-chain.json"
add_docs "$demo" zelvo-update-tool-demo
write_control "$demo" zelvo-update-tool-demo \
    "zelvo-update-tool (= $version), $(shared_library_depends "$demo/$libdir/libZelvoInterface.so")" \
    "simulated loudspeaker chain for the Zelvo Update Tool" \
    "A stand-in for Zelvo Audio's device library that simulates a chain of one Zelvo Deck and two Zelvo Sola loudspeakers, for trying the Zelvo Update Tool without loudspeakers. It talks to no real device. While it is installed, the tool runs on the simulated chain and says so: the window shows \"Connected (simulated chain)\" and zelvo-update starts every run with \"Running on the simulated chain\". Remove this package before installing Zelvo Audio's own library."
build_deb "$demo" zelvo-update-tool-demo

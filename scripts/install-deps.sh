#!/usr/bin/env bash
# Installs everything the build, the tool and the tests need on Debian 12, and the packages of
# the further groups named as arguments:
#   windows          the MinGW cross build, its installer, signing and the Wine tests
#   debian-packages  building and checking the Debian packages
# Idempotent: when every package is already there it changes nothing. With ZELVO_DEPS_INSTALLED
# set (.ci/run installs every group once, first) it does nothing at all.
set -euo pipefail

if [ -n "${ZELVO_DEPS_INSTALLED:-}" ]; then
    exit 0
fi

windows_packages=(
    g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64
    libz-mingw-w64-dev
    dpkg-dev nasm zip unzip
    wixl msitools osslsigncode openssl
    wine wine64
)
debian_packages_packages=(lintian appstream desktop-file-utils dpkg-dev systemd)

packages=(
    build-essential cmake ninja-build pkg-config git python3
    juce-modules-source
    libcurl4-openssl-dev libasound2-dev libfreetype-dev libfontconfig1-dev
    libx11-dev libxrandr-dev libxinerama-dev libxcursor-dev libxext-dev libgl-dev
    libpng-dev libjpeg-dev zlib1g-dev
    libgtest-dev libgmock-dev googletest libbenchmark-dev
    clang libclang-rt-14-dev clang-format
    python3-intelhex
    # localedef and the locale sources, for the test that the command line stays English in a
    # German locale made for it.
    locales
    libxtst-dev xvfb xauth x11-utils imagemagick openbox xdotool
    ccache
)
for group in "$@"; do
    case "$group" in
        windows) packages+=("${windows_packages[@]}") ;;
        debian-packages) packages+=("${debian_packages_packages[@]}") ;;
        *)
            echo "install-deps.sh: unknown group $group (windows, debian-packages)" >&2
            exit 2
            ;;
    esac
done

missing=()
for package in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$package")
    fi
done

if [ ${#missing[@]} -eq 0 ]; then
    exit 0
fi

if [ "$(id -u)" -ne 0 ]; then
    SUDO=sudo
else
    SUDO=
fi

echo "Installing: ${missing[*]}"
$SUDO apt-get update -qq
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"

#!/usr/bin/env bash
# Builds the Debian packages from the Linux build tree and checks them on this machine, as root:
#   1. lintian reports no error, and every file lies in the packages' own places;
#   2. apt-get installs the tool: zelvo-update on the PATH prints its version, and without the
#      demo package finds no device library (exit 4); the menu entry and AppStream data validate;
#      the station's systemd unit passes systemd-analyze verify and is not enabled;
#   3. apt-get installs the demo: zelvo-update status runs on the demo chain (exit 3) and says
#      first that it is simulated; it writes only into the user's own folders;
#   4. both are purged and no file of theirs is left.
# The packages are purged again on any exit, so a failed run leaves the machine as it found it.
set -euo pipefail
cd "$(dirname "$0")/.."
root="$(pwd)"

if [ "$(id -u)" -ne 0 ]; then
    echo "The Debian package test installs packages: run it as root." >&2
    exit 1
fi

build_dir="${ZELVO_BUILD_DIR:-build}"
packages=(zelvo-update-tool-demo zelvo-update-tool)

installed() { dpkg-query -W -f='${db:Status-Status}' "$1" 2> /dev/null | grep -q '^installed$'; }
for package in "${packages[@]}"; do
    if installed "$package"; then
        echo "$package is installed on this machine already; the test would remove it. Purge it first." >&2
        exit 1
    fi
done

scripts/install-deps.sh debian-packages
scripts/build-debian-packages.sh

version="$(cat "$build_dir/version.txt")"
arch="$(dpkg --print-architecture)"
main_deb="$root/$build_dir/zelvo-update-tool_${version}_${arch}.deb"
demo_deb="$root/$build_dir/zelvo-update-tool-demo_${version}_${arch}.deb"
app_id=example.zelvo_audio.ZelvoUpdateTool

work="$(mktemp -d)"
cleanup() {
    DEBIAN_FRONTEND=noninteractive apt-get purge -y -qq "${packages[@]}" > /dev/null 2>&1 || true
    rm -rf "$work"
}
trap cleanup EXIT

source scripts/test-steps.sh
apt_install() { DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "$@" > "$work/apt.log" 2>&1 || { cat "$work/apt.log"; return 1; }; }

step "lintian"
# Warnings and notes are printed for the record; only errors fail.
lintian --fail-on error --display-info "$main_deb" "$demo_deb" || fail "lintian reports errors"

step "Files only in the packages' own places"
for deb in "$main_deb" "$demo_deb"; do
    dpkg-deb -c "$deb" | awk '{ print substr($6, 2) }' | sed 's:/$::' > "$work/contents.txt"
    strays="$(grep -vE '^(/usr|/usr/bin|/usr/bin/zelvo-update|/usr/lib|/usr/lib/zelvo-update-tool(/.*)?|/usr/share|/usr/share/(applications|metainfo|man|man/man1|bash-completion|bash-completion/completions|icons|icons/hicolor|doc)|/usr/share/applications/'"$app_id"'\.desktop|/usr/share/metainfo/'"$app_id"'\.metainfo\.xml|/usr/share/man/man1/zelvo-update\.1\.gz|/usr/share/bash-completion/completions/zelvo-update|/usr/share/icons/hicolor/[0-9]+x[0-9]+(/apps(/'"$app_id"'\.png)?)?|/usr/share/doc/zelvo-update-tool(-demo)?(/.*)?|/lib|/lib/systemd|/lib/systemd/system|/lib/systemd/system/zelvo-update-station@\.service)$' "$work/contents.txt" || true)"
    [ -z "$strays" ] || fail "$(basename "$deb") installs outside its places: $strays"
    dpkg-deb -I "$deb" | grep -qE '^ (preinst|postinst|prerm|postrm)' && fail "$(basename "$deb") has maintainer scripts"
done

step "Install zelvo-update-tool"
apt_install "$main_deb" || fail "apt-get could not install $(basename "$main_deb")"
dpkg -L zelvo-update-tool > "$work/main-files.txt"
echo "Depends: $(dpkg-query -W -f='${Depends}' zelvo-update-tool)"

home="$work/home"
mkdir -p "$home"
# A clean environment with the PATH a user has, so no build tree stands in for the package.
as_user() { env -i HOME="$home" PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin LANG=C.UTF-8 "$@"; }

[ "$(as_user sh -c 'command -v zelvo-update')" = /usr/bin/zelvo-update ] || fail "zelvo-update is not on the PATH"
printed="$(as_user zelvo-update --version || true)"
[ "$printed" = "$version" ] || fail "zelvo-update --version printed \"$printed\", not $version"

code=0
as_user zelvo-update status < /dev/null > "$work/status-no-library.log" 2>&1 || code=$?
[ "$code" = 4 ] || fail "status without the demo ended with $code, not 4"
grep -q "Device library not found: /usr/lib/zelvo-update-tool/libZelvoInterface.so" "$work/status-no-library.log" ||
    fail "status without the demo did not name the library it looked for"

desktop-file-validate "/usr/share/applications/$app_id.desktop" || fail "desktop-file-validate"
appstreamcli validate --no-net "/usr/share/metainfo/$app_id.metainfo.xml" || fail "appstreamcli validate --no-net"

step "The station's systemd unit"
unit=/lib/systemd/system/zelvo-update-station@.service
[ -f "$unit" ] || fail "the package lacks $unit"
# A template is checked as one of its instances; verify prints what it finds and fails on errors.
cp "$unit" "$work/zelvo-update-station@ttyUSB0.service"
SYSTEMD_LOG_LEVEL=notice systemd-analyze verify --man=no "$work/zelvo-update-station@ttyUSB0.service" > "$work/verify.log" 2>&1 ||
    { cat "$work/verify.log"; fail "systemd-analyze verify zelvo-update-station@ttyUSB0.service"; }
cat "$work/verify.log"
! grep -i "zelvo-update-station" "$work/verify.log" || fail "systemd-analyze verify has remarks on the unit"
[ -z "$(find /etc/systemd -name 'zelvo-update-station@*' 2> /dev/null)" ] || fail "the station is enabled after installing"

step "Install zelvo-update-tool-demo"
apt_install "$demo_deb" || fail "apt-get could not install $(basename "$demo_deb")"
dpkg -L zelvo-update-tool-demo > "$work/demo-files.txt"

code=0
# The virtual clock (honoured only on the simulated chain) counts the power-up pause instead of making it.
as_user ZELVO_VIRTUAL_CLOCK=1 zelvo-update status < /dev/null > "$work/status-demo.log" 2>&1 || code=$?
cat "$work/status-demo.log"
[ "$code" = 3 ] || fail "status on the demo chain ended with $code, not 3"
[ "$(head -n 1 "$work/status-demo.log")" = "Running on the simulated chain" ] ||
    fail "status on the demo chain did not say first that it is simulated"
tr -d '\r' < "$home/.config/ZelvoAudio/Zelvo Update Tool/ZelvoAudio-log.txt" | grep -q " Running on the simulated chain$" ||
    fail "the log in the user's folder lacks the simulated line"
written="$(find /usr/lib/zelvo-update-tool -newer "$work/demo-files.txt")"
[ -z "$written" ] || fail "a run wrote into the package's folder: $written"

step "Purge both"
DEBIAN_FRONTEND=noninteractive apt-get purge -y -qq "${packages[@]}" > "$work/apt.log" 2>&1 || { cat "$work/apt.log"; fail "apt-get purge"; }
for package in "${packages[@]}"; do
    status="$(dpkg-query -W -f='${db:Status-Status}' "$package" 2> /dev/null || true)"
    [ -z "$status" ] || [ "$status" = not-installed ] || fail "$package is still known to dpkg ($status)"
done
# Every file and folder of theirs that no other package shares is gone.
left=""
while read -r path; do
    [ -e "$path" ] || [ -L "$path" ] || continue
    if [ -d "$path" ] && dpkg -S "$path" > /dev/null 2>&1; then
        continue # a folder another package owns too, such as /usr/share/icons/hicolor or /lib (a link to usr/lib)
    fi
    left+=" $path"
done < <(cat "$work/main-files.txt" "$work/demo-files.txt" | grep -v '^/\.$' | sort -u)
[ -z "$left" ] || fail "left behind after the purge:$left"

echo
if [ "$failures" -ne 0 ]; then
    echo "Debian package tests: $failures failure(s)"
    exit 1
fi
echo "Debian package tests passed"

#!/usr/bin/env bash
# Builds the Windows package and the Windows test executable, then under Wine (each run in a
# fresh Wine prefix, on a virtual display with a window manager):
#   1. runs the unit tests, all in one process;
#   2. unzips the package into an empty folder and runs zelvo-update.exe on simulated chains
#      with the virtual clock: status, update --yes (checking the log in %APPDATA% line by
#      line), flash of a file in a folder named with "ü", report --save-only (onto the desktop
#      folder), and without the device library;
#   3. starts the window, waits for its start-up and discovery lines in the log, takes a
#      screenshot (build-win/wine-test/window.png) and closes it;
#   4. installs the MSI silently without and then with the demo feature, runs the installed
#      zelvo-update.exe, uninstalls it silently, and installs a build of the next version over it;
#   5. signs copies of the programs and the installer with a throwaway certificate.
set -euo pipefail
cd "$(dirname "$0")/.."
root="$(pwd)"

scripts/build-windows-package.sh

build_dir="${ZELVO_WIN_BUILD_DIR:-build-win}"
cmake --build "$build_dir" -j "$(nproc)" --target zelvo_windows_tests
version="$(cat "$build_dir/version.txt")"
# The same version with its last number one higher, for the upgrade in place.
next_version="${version%.*}.$((${version##*.} + 1))"

results="$root/$build_dir/wine-test"
rm -rf "$results"
mkdir -p "$results"
work="$(mktemp -d)"

xvfb_pid=""
openbox_pid=""
cleanup() {
    WINEPREFIX="$work/prefix" wineserver -k 2> /dev/null || true
    [ -n "$openbox_pid" ] && kill "$openbox_pid" 2> /dev/null || true
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2> /dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

source scripts/test-steps.sh

# Polls a condition for up to the given number of seconds.
wait_for() {
    local seconds="$1"
    shift
    local deadline=$((SECONDS + seconds))
    until "$@"; do
        [ "$SECONDS" -ge "$deadline" ] && return 1
        sleep 0.5
    done
}

step "Virtual display with a window manager"
display_number=90
while [ -e "/tmp/.X$display_number-lock" ]; do display_number=$((display_number + 1)); done
export DISPLAY=":$display_number"
Xvfb "$DISPLAY" -screen 0 1280x1024x24 -nolisten tcp > "$results/xvfb.log" 2>&1 &
xvfb_pid=$!
wait_for 20 xdpyinfo > /dev/null 2>&1 || { echo "Xvfb did not start"; exit 1; }
# Without a window manager, closing a window under Wine stalls for seconds.
openbox > "$results/openbox.log" 2>&1 &
openbox_pid=$!

export WINEPREFIX="$work/prefix"
# Wine links its shell folders (the desktop among them) into HOME: keep them in the test's folder.
export HOME="$work/home"
mkdir -p "$HOME"
export WINEDEBUG=-all
# No Mono or Gecko installer dialogs in a fresh prefix.
export WINEDLLOVERRIDES="mscoree,mshtml="
unset ZELVO_SIM_SCENARIO ZELVO_VIRTUAL_CLOCK

step "Wine prefix"
wineboot --init > "$results/wineboot.log" 2>&1
appdata="$(winepath -u "$(wine cmd /c 'echo %APPDATA%' 2> /dev/null | tr -d '\r')" 2> /dev/null)"
log_file="$appdata/ZelvoAudio/Zelvo Update Tool/ZelvoAudio-log.txt"
desktop="$(winepath -u "$(wine cmd /c 'echo %USERPROFILE%\Desktop' 2> /dev/null | tr -d '\r')" 2> /dev/null)"
echo "Log file: $log_file"

step "Unit tests"
# Left out here: Wine's WinINet ignores the receive timeout, so a server that never answers
# holds the post for good (Windows' own WinINet gives up after the timeout).
unit_filter="-ReportPost.AnEmptyReplyWhenTheServerNeverAnswers"
if ! timeout 900 wine "$build_dir/tests/zelvo_windows_tests.exe" --gtest_brief=1 --gtest_filter="$unit_filter" < /dev/null \
        > "$results/unit-tests.log" 2>&1; then
    fail "unit tests (see $results/unit-tests.log)"
fi
tr -d '\r' < "$results/unit-tests.log" | grep -E '^\[  (PASSED|FAILED) |^\[==========\]|FAILED TEST' || true

step "Package unzipped into an empty folder"
package="$work/package"
mkdir -p "$package"
zip_file="$(ls "$build_dir"/ZelvoUpdateTool-*-windows-x64.zip | head -n 1)"
unzip -q "$zip_file" -d "$package"
tool_dir="$(ls -d "$package"/ZelvoUpdateTool-*)"
ls -l "$tool_dir" "$tool_dir/firmware"

# Only Windows' own DLLs may be imported: the link is static.
for binary in "$tool_dir"/*.exe "$tool_dir"/*.dll; do
    foreign="$(x86_64-w64-mingw32-objdump -p "$binary" | sed -n 's/^\s*DLL Name: //p' |
        grep -viE '^(kernel32|user32|gdi32|advapi32|shell32|shlwapi|ole32|oleaut32|comdlg32|comctl32|imm32|winmm|version|wininet|ws2_32|wsock32|rpcrt4|dxgi|msvcrt|opengl32|dwmapi|setupapi|crypt32|bcrypt|uxtheme|d2d1|dwrite|winspool.drv|api-ms-win-[a-z0-9-]+)\.dll$' || true)"
    [ -z "$foreign" ] || fail "$(basename "$binary") needs DLLs Windows does not have: $foreign"
done

step "zelvo-update.exe on simulated chains"
scenario_dir="$work/scenario"
mkdir -p "$scenario_dir"
cat > "$scenario_dir/chain.json" <<'JSON'
{ "ports": ["COM1", "COM3"], "chainPort": "COM3", "stateFile": "state.json",
  "devices": [
    { "deviceId": 5, "platformVersion": "1.0", "appVersion": "3.9" },
    { "deviceId": 3, "appVersion": "4.8", "picBootloaderVersion": "1.1", "dspAppVersion": "5.2",
      "dspBootloaderVersion": "1.2", "serialNumber": 2001 } ] }
JSON

# Prints the exit code of one run of zelvo-update.exe; its output goes to the results folder.
run_cli() {
    local exe="$1" name="$2"
    shift 2
    local code=0
    (cd "$work" && ZELVO_SIM_SCENARIO="$(winepath -w "$scenario_dir/chain.json")" ZELVO_VIRTUAL_CLOCK=1 \
        timeout 300 wine "$exe" "$@" < /dev/null > "$results/$name.log" 2>&1) || code=$?
    echo "$code"
}

# The log's lines of the last run, without their time stamps (hours have no leading zero) and line ends.
last_run_lines() {
    tr -d '\r' < "$log_file" | awk '/^Log initialized$/ { lines = "" } { lines = lines $0 "\n" } END { printf "%s", lines }' |
        sed -E 's/^[0-9]{1,2} [A-Z][a-z]{2} [0-9]{4} [0-9]{1,2}:[0-9]{2}:[0-9]{2} //'
}

code="$(run_cli "$tool_dir/zelvo-update.exe" cli-status status)"
[ "$code" = 3 ] || fail "status ended with $code, not 3 (see $results/cli-status.log)"
grep -q "would be updated to v4.9" "$results/cli-status.log" || fail "status did not name the update"

code="$(run_cli "$tool_dir/zelvo-update.exe" cli-update update --yes)"
[ "$code" = 0 ] || fail "update --yes ended with $code, not 0 (see $results/cli-update.log)"
if [ -f "$log_file" ]; then
    last_run_lines > "$results/cli-update-log-lines.txt"
    cat > "$results/cli-update-expected.txt" <<LINES
Zelvo Update Tool $version
Windows 10
64bit
UserLanguage en
zelvo-update update --yes
Running on the simulated chain
Zelvo Update Tool version $version
ZelvoInterface revision 17
Trying Port: COM3
numDevices found on COM port: 2
Update - auto
----
Zelvo Deck deviceID: 5
Zelvo Deck Application Code v3.9
Zelvo Deck Main program is already up-to-date. (v3.9)
----
Power status for device 1: 1
Speakers are on, skipping power on
Speaker 1 DeviceID 3
Speaker 1 PIC ApplicationCode v4.8
Speaker 1 PIC BootloaderCode v1.1
Speaker 1 DSP ApplicationCode v5.2
Speaker 1 DSP BootLoaderCode v1.2
Speaker 1 Serial 2001
Power status for device 1: 1
Speakers are on, skipping power on
Step (2/2) 
Zelvo Sola (1) updating PIC app to v4.9
Device 1 Hex Upload Starting
Device 1 Hex Upload End
Device 1 Blessing acknowledged
Uploading Hex file to device 1 Finished
Waiting for Zelvo Sola to reboot
Power status for device 1: 1
Speakers are on, skipping power on
Zelvo Sola 1 New readout for PIC app v4.9
Zelvo Sola 1 updated from v4.8 to v4.9
Zelvo Sola 1 Bootloader is already up-to-date. (v1.2)
Zelvo Sola 1 DSP program is already up-to-date. (v5.2)
Update finished !
LINES
    # The display language is whatever Wine reports; every other line is exact.
    if ! diff <(grep -v '^DisplayLanguage ' "$results/cli-update-log-lines.txt" | sed '/^$/d' |
                    sed -n "/^Zelvo Update Tool $version\$/,\$p") \
              "$results/cli-update-expected.txt" > "$results/cli-update-log.diff"; then
        fail "the Windows log of update --yes differs (see $results/cli-update-log.diff)"
    fi
else
    fail "no log file at $log_file"
fi

code="$(run_cli "$tool_dir/zelvo-update.exe" cli-status-after status)"
[ "$code" = 0 ] || fail "status after the update ended with $code, not 0"

# A firmware file in a folder whose name is not plain ASCII, as a user's "Jürgen" folder is:
# the path must survive the command line and the file checks whole.
umlaut_dir="$work/Jürgen ü"
mkdir -p "$umlaut_dir"
python3 - "$umlaut_dir/fw_5_0.pic" <<'PY'
import sys
payload, address, lines = b"ZELVO_FW_VERSION=5.0", 0x100, []
for start in range(0, len(payload), 16):
    data = payload[start:start + 16]
    record = [len(data), address >> 8, address & 0xFF, 0] + list(data)
    lines.append(":" + "".join("%02X" % b for b in record + [(-sum(record)) & 0xFF]))
    address += len(data)
open(sys.argv[1], "w", newline="").write("\r\n".join(lines + [":00000001FF"]) + "\r\n")
PY
# Wine takes the Unix file names and arguments in the locale's encoding: UTF-8 here.
code="$(export LC_ALL=C.UTF-8
        run_cli "$tool_dir/zelvo-update.exe" cli-flash-umlaut flash "$(winepath -w "$umlaut_dir/fw_5_0.pic")" --device 1)"
[ "$code" = 0 ] || fail "flash from a folder named with ü ended with $code, not 0 (see $results/cli-flash-umlaut.log)"
grep -q "Zelvo Sola 1 updated from v4.9 to v5.0" "$results/cli-flash-umlaut.log" ||
    fail "flash from a folder named with ü did not update the device"

code="$(run_cli "$tool_dir/zelvo-update.exe" cli-report report --save-only)"
[ "$code" = 0 ] || fail "report --save-only ended with $code, not 0 (see $results/cli-report.log)"
ls "$desktop"/ZelvoReport-*.txt > /dev/null 2>&1 || fail "no report saved on the desktop ($desktop)"

lonely="$work/without-library"
mkdir -p "$lonely"
cp "$tool_dir/zelvo-update.exe" "$lonely/"
code="$(run_cli "$lonely/zelvo-update.exe" cli-no-library status)"
[ "$code" = 4 ] || fail "status without ZelvoInterface.dll ended with $code, not 4"
grep -q "ZelvoInterface.dll" "$results/cli-no-library.log" || fail "the missing library was not named"

step "The window"
# A first start: no log and no remembered port, so discovery walks the demo chain's ports.
rm -rf "$(dirname "$log_file")"
(cd "$work" && exec wine "$tool_dir/Zelvo Update Tool.exe" > "$results/window-output.log" 2>&1) &
window_pid=$!
log_has() { [ -f "$log_file" ] && tr -d '\r' < "$log_file" | grep -qF "$1"; }
if wait_for 60 log_has "numDevices found on COM port: 3"; then
    for line in "Zelvo Update Tool $version" "Windows 10" "Trying Port: COM1" "Trying Port: COM3"; do
        log_has "$line" || fail "the window's log lacks \"$line\""
    done
else
    fail "the window's log shows no discovery within 60 s"
fi
cp "$log_file" "$results/window-log.txt" 2> /dev/null || true

find_window() { xdotool search --onlyvisible --name "^Zelvo Update Tool$" > "$work/window-id" 2> /dev/null; }
if wait_for 30 find_window; then
    window_id="$(head -n 1 "$work/window-id")"
    sleep 1 # the first frame is drawn after the window is mapped
    import -window root "$results/window.png" || fail "no screenshot"
    # Closed through the window manager, as a user would (taskkill would also send its close
    # message to the framework's hidden message window and could stall the quit).
    xdotool windowactivate --sync "$window_id" key --clearmodifiers alt+F4 || fail "could not ask the window to close"
else
    fail "no window titled Zelvo Update Tool appeared"
fi
window_gone() { ! kill -0 "$window_pid" 2> /dev/null; }
if wait_for 30 window_gone; then
    window_code=0
    wait "$window_pid" || window_code=$?
    [ "$window_code" = 0 ] || fail "the window's process ended with $window_code"
else
    fail "the window did not close within 30 s"
    kill "$window_pid" 2> /dev/null || true
fi

step "The window in German"
# UI_LANGUAGE set to German beside the remembered port, and no device library beside the tool:
# the box that says so must be titled in German (the framework gives a box's title to the window
# system, where it can be read).
settings_file="$(dirname "$log_file")/Zelvo Update Tool.settings"
[ -f "$settings_file" ] || fail "the window left no settings file"
sed -i 's|</PROPERTIES>|  <VALUE name="UI_LANGUAGE" val="de"/>\n</PROPERTIES>|' "$settings_file"
german_title="$(sed -n 's/^"No device library" = "\(.*\)"$/\1/p' resources/translations/de.txt)"
[ -n "$german_title" ] || fail "resources/translations/de.txt has no German for \"No device library\""
speechless="$work/window-without-library"
mkdir -p "$speechless"
cp "$tool_dir/Zelvo Update Tool.exe" "$speechless/"
(cd "$work" && exec wine "$speechless/Zelvo Update Tool.exe" > "$results/window-german-output.log" 2>&1) &
german_pid=$!
# Matched on the title's ASCII start ("Keine Ger"), whatever encoding the window system keeps it in.
german_start="$(printf '%s' "$german_title" | LC_ALL=C sed 's/[^ -~].*//')"
[ "${#german_start}" -ge 5 ] || fail "the German title \"$german_title\" starts with too little ASCII to be found"
find_german_box() { xdotool search --onlyvisible --name "^$german_start" > "$work/german-box-id" 2> /dev/null; }
# What is on the screen when the window does not do what the step asks: a screenshot and the
# titles of the windows shown.
record_screen() {
    import -window root "$results/$1.png" 2> /dev/null || true
    for shown_window in $(xdotool search --onlyvisible --name "" 2> /dev/null); do
        echo "$shown_window $(xdotool getwindowname "$shown_window" 2> /dev/null)"
    done > "$results/$1-windows.txt"
}
if wait_for 60 find_german_box; then
    sleep 1
    import -window root "$results/window-german.png" || fail "no screenshot of the German window"
    german_box="$(head -n 1 "$work/german-box-id")"
    xdotool windowactivate --sync "$german_box" key Return || true
    # The close goes to the main window only once the box has gone: a window manager's close of
    # a window that a box still blocks is not taken.
    german_box_gone() { ! xdotool getwindowname "$german_box" > /dev/null 2>&1 || ! xdotool search --onlyvisible --name "^$german_start" > /dev/null 2>&1; }
    wait_for 10 german_box_gone || { record_screen window-german-box-stays; fail "the German box did not close on Return (see window-german-box-stays.png)"; }
    if find_window; then
        xdotool windowactivate --sync "$(head -n 1 "$work/window-id")" key --clearmodifiers alt+F4 || true
    else
        record_screen window-german-no-main-window
        fail "no window titled Zelvo Update Tool to close (see window-german-no-main-window-windows.txt)"
    fi
else
    fail "no box titled \"$german_title\" appeared with UI_LANGUAGE=de"
fi
german_gone() { ! kill -0 "$german_pid" 2> /dev/null; }
if ! wait_for 30 german_gone; then
    record_screen window-german-stays
    fail "the German window did not close within 30 s (see window-german-stays.png)"
    kill "$german_pid" 2> /dev/null || true
fi

step "The installer"
# A fresh prefix: nothing of an earlier run may stand in for what the installer must do.
wineserver -k 2> /dev/null || true
rm -rf "$WINEPREFIX"
wineboot --init > "$results/wineboot-installer.log" 2>&1
msi_name="$(basename "$(ls "$build_dir"/ZelvoUpdateTool-*-windows-x64.msi | head -n 1)")"
cp "$build_dir/$msi_name" "$work/$msi_name"
scripts/build-windows-installer.sh "$tool_dir" "$next_version" "$work/newer.msi" > /dev/null
program_files="$(winepath -u 'C:\Program Files' 2> /dev/null)"
installed="$program_files/Zelvo Audio/Zelvo Update Tool"

msiexec_quiet() {
    local code=0
    (cd "$work" && timeout 300 wine msiexec "$@" /qn < /dev/null >> "$results/msiexec.log" 2>&1) || code=$?
    [ "$code" = 0 ] || fail "msiexec $* ended with $code"
}
# Exit code of the installed zelvo-update.exe on whatever library lies beside it (the virtual
# clock counts the power-up pause on the demo chain instead of making it).
run_installed() {
    local exe="$1" name="$2" code=0
    (cd "$work" && ZELVO_VIRTUAL_CLOCK=1 timeout 300 wine "$exe" status < /dev/null > "$results/$name.log" 2>&1) || code=$?
    echo "$code"
}
shortcut() { find "$WINEPREFIX/drive_c" -name "$1.lnk" -path '*Start Menu/Programs*' | head -n 1; }
tool_entries() {
    wine reg query 'HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall' /s 2> /dev/null | tr -d '\r' |
        awk '/^HKEY_/ { key = $0 } /DisplayName +REG_SZ +Zelvo Update Tool$/ { print key }'
}
entry_value() {
    wine reg query "$1" /v "$2" 2> /dev/null | tr -d '\r' | sed -n "s/^ *$2 *REG_[A-Z_]* *//p"
}

msiexec_quiet /i "$msi_name"
[ -f "$installed/Zelvo Update Tool.exe" ] || fail "the installer put no Zelvo Update Tool.exe into $installed"
[ ! -e "$installed/demo" ] || fail "the demo was installed without being asked for"
[ -n "$(shortcut 'Zelvo Update Tool')" ] || fail "no Start menu shortcut Zelvo Update Tool"
code="$(run_installed "$installed/zelvo-update.exe" installed-status-no-demo)"
[ "$code" = 4 ] || fail "the installed zelvo-update.exe status ended with $code, not 4 (no library)"

entries="$(tool_entries)"
[ "$(echo "$entries" | grep -c .)" = 1 ] || fail "installed programs list $(echo "$entries" | grep -c .) entries"
entry="$(echo "$entries" | head -n 1)"
[ "$(entry_value "$entry" Publisher)" = "Zelvo Audio" ] || fail "the installed-programs entry names no publisher"
[ "$(entry_value "$entry" DisplayVersion)" = "$version" ] || fail "the installed-programs entry is not version $version"
product_code="${entry##*\\}"
[ -f "$WINEPREFIX/drive_c/windows/Installer/$product_code/ZelvoUpdateTool.ico" ] || fail "no product icon kept for $product_code"

msiexec_quiet /i "$msi_name" ADDLOCAL=Main,Demo
[ -f "$installed/demo/ZelvoInterface.dll" ] || fail "the demo feature put no ZelvoInterface.dll into $installed/demo"
[ ! -e "$installed/ZelvoInterface.dll" ] || fail "the simulated library lies beside the real installation"
[ -n "$(shortcut 'Zelvo Update Tool (demo)')" ] || fail "no Start menu shortcut Zelvo Update Tool (demo)"
code="$(run_installed "$installed/demo/zelvo-update.exe" installed-status-demo)"
[ "$code" = 3 ] || fail "status on the installed demo ended with $code, not 3"
[ "$(head -n 1 "$results/installed-status-demo.log" | tr -d '\r')" = "Running on the simulated chain" ] ||
    fail "status on the installed demo did not say first that it is simulated"

msiexec_quiet /x "$msi_name"
[ ! -e "$program_files/Zelvo Audio" ] || fail "left in Program Files after the uninstall: $(find "$program_files/Zelvo Audio")"
[ -z "$(shortcut 'Zelvo Update Tool')$(shortcut 'Zelvo Update Tool (demo)')" ] || fail "shortcuts left after the uninstall"
[ -z "$(tool_entries)" ] || fail "the installed-programs entry is left after the uninstall"

msiexec_quiet /i "$msi_name"
msiexec_quiet /i newer.msi
entries="$(tool_entries)"
[ "$(echo "$entries" | grep -c .)" = 1 ] || fail "after installing $next_version over $version there are $(echo "$entries" | grep -c .) entries"
[ "$(entry_value "$(echo "$entries" | head -n 1)" DisplayVersion)" = "$next_version" ] || fail "the one entry is not version $next_version"
msiexec_quiet /x newer.msi
[ ! -e "$program_files/Zelvo Audio" ] || fail "left in Program Files after uninstalling $next_version"

step "Signing"
signing="$work/signing"
mkdir -p "$signing"
cp "$tool_dir/zelvo-update.exe" "$tool_dir/Zelvo Update Tool.exe" "$work/$msi_name" "$signing/"
cp "$signing/zelvo-update.exe" "$signing/unsigned.exe"
skipped="$(env -u ZELVO_SIGN_CERT -u ZELVO_SIGN_KEY scripts/sign-windows.sh "$signing/unsigned.exe")"
[ "$skipped" = "Signing skipped: ZELVO_SIGN_CERT and ZELVO_SIGN_KEY are not set." ] || fail "no one-line notice without a certificate: $skipped"
cmp -s "$signing/unsigned.exe" "$tool_dir/zelvo-update.exe" || fail "a file changed although nothing was signed"
# A throwaway self-signed certificate, made here and gone with the test's folder.
openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj "/CN=Zelvo Throwaway Test Signer" \
    -keyout "$signing/key.pem" -out "$signing/cert.pem" > /dev/null 2>&1
ZELVO_SIGN_CERT="$signing/cert.pem" ZELVO_SIGN_KEY="$signing/key.pem" \
    scripts/sign-windows.sh "$signing/zelvo-update.exe" "$signing/Zelvo Update Tool.exe" "$signing/$msi_name" ||
    fail "signing with the throwaway certificate"
for file in "$signing/zelvo-update.exe" "$signing/Zelvo Update Tool.exe" "$signing/$msi_name"; do
    osslsigncode verify -CAfile "$signing/cert.pem" -in "$file" > "$results/verify-$(basename "$file").log" 2>&1 ||
        fail "osslsigncode verify $(basename "$file")"
    grep -q "Subject: /CN=Zelvo Throwaway Test Signer" "$results/verify-$(basename "$file").log" ||
        fail "the signature of $(basename "$file") does not name the certificate"
done
printed="$(cd "$work" && wine "$signing/zelvo-update.exe" --version < /dev/null 2> /dev/null | tr -d '\r')"
[ "$printed" = "$version" ] || fail "the signed zelvo-update.exe printed \"$printed\", not $version"

echo
if [ "$failures" -ne 0 ]; then
    echo "Windows tests: $failures failure(s); details in $results"
    exit 1
fi
echo "Windows tests passed; logs and screenshot in $results"

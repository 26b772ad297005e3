#!/usr/bin/env bash
# Takes the README's pictures of the real tool as users see it: the built tool on the demo
# chain, in a window manager's frame with its menu bar, on a screen of its own.
#   scripts/take-screenshots.sh [output folder, default docs/screenshots]
# Writes main.png (the main view after Search for devices), devices.png (the Devices view),
# confirmation.png (the box after a click on Update, cancelled), manual-confirmation.png (the
# question before a file is uploaded by hand, cancelled), manual-update-with-console.png
# (Ctrl+L, Ctrl held), single-device.png (the question of Menu > Update a single device...),
# older-file-warning.png (its confirmation for an older file), refused-file.png (the box after
# a file the HEX reader refused) and failure.png (the box after an upload that timed out).
# The progress windows, which have no frame, are drawn by the Screenshots test (see README). Needs xvfb-run, openbox, xdotool and ImageMagick
# (scripts/install-deps.sh installs them) and a build in ${ZELVO_BUILD_DIR:-build}.
set -euo pipefail
cd "$(dirname "$0")/.."

out="$(realpath -m "${1:-docs/screenshots}")"

# A screen and a window manager of our own, so nothing else on the screen shows up.
if [ -z "${ZELVO_SCREENSHOT_SCREEN:-}" ]; then
    ZELVO_SCREENSHOT_SCREEN=1 exec xvfb-run -a -s "-screen 0 1024x768x24" "$0" "$out"
fi

tool="$(realpath "${ZELVO_BUILD_DIR:-build}/bin/Zelvo Update Tool")"
work="$(mktemp -d)"
pids=()

finish() {
    for pid in "${pids[@]}"; do
        kill "$pid" 2>/dev/null || true
    done
    rm -rf "$work"
}
trap finish EXIT

# Our own home, so the log and settings of the user's tool stay untouched.
export HOME="$work/home"
export XDG_CONFIG_HOME="$HOME/.config"
mkdir -p "$XDG_CONFIG_HOME"
log="$XDG_CONFIG_HOME/ZelvoAudio/Zelvo Update Tool/ZelvoAudio-log.txt"

openbox --sm-disable &
pids+=($!)

# Waits (at most 30 s) until the command succeeds.
wait_for() {
    for _ in $(seq 300); do
        if "$@" >/dev/null 2>&1; then
            return 0
        fi
        sleep 0.1
    done
    echo "gave up waiting for: $*" >&2
    [ -z "${ZELVO_SCREENSHOT_DEBUG:-}" ] || { import -window root "$ZELVO_SCREENSHOT_DEBUG"; cp "$log" "$ZELVO_SCREENSHOT_DEBUG.log"; }
    return 1
}

wait_for xprop -root _NET_SUPPORTING_WM_CHECK

"$tool" &
pids+=($!)

wait_for grep -q "numDevices found on COM port" "$log"
window="$(xdotool search --sync --onlyvisible --name '^Zelvo Update Tool$' | head -n 1)"

# The window in its frame: the top-level ancestor the window manager put it in (a box
# without a frame is its own top level).
shoot() {
    local target="$1" name="$2" frame="$1" parent geometry
    while parent="$(xwininfo -tree -id "$frame" | grep '^  Parent window id:')" &&
        ! grep -q "(the root window)" <<<"$parent"; do
        frame="$(awk '{ print $4 }' <<<"$parent")"
    done
    geometry="$(xwininfo -id "$frame" | awk '
        /Absolute upper-left X/ { x = $4 } /Absolute upper-left Y/ { y = $4 }
        /Width:/ { w = $2 } /Height:/ { h = $2 } END { printf "%dx%d+%d+%d", w, h, x, y }')"
    # Give the last repaint time to reach the screen.
    sleep 1
    import -window root -crop "$geometry" +repage "$work/shot.png"
    mkdir -p "$out"
    mv "$work/shot.png" "$out/$name"
    echo "wrote $out/$name ($geometry)"
}

# The menu from the keyboard (F10), its fourth item: Search for devices, behind its progress
# window, ends with a line that says where the devices are.
xdotool key F10
sleep 0.5
xdotool key Down Down Down Down Return
wait_for grep -q "Searching for devices" "$log"
search_ended() { sed -n '/Searching for devices/,$p' "$log" | grep -q 'numDevices found on COM port'; }
wait_for search_ended
sleep 1
xdotool mousemove --window "$window" 300 150
shoot "$window" main.png

# Menu > Devices: the menu bar's one menu, its third item.
xdotool mousemove --window "$window" 20 10 click 1
sleep 0.5
xdotool key Down Down Down Return
xdotool mousemove --window "$window" 300 150
wait_for grep -q "Opening devices" "$log"
# The view is read behind a progress window; the picture is taken once it has gone.
wait_for xdotool search --onlyvisible --name '^Reading the devices$'
# Its window stays mapped for the framework's reuse; the short read is over well within this.
sleep 2
# The pointer off the menu bar, so the menu is not drawn as hovered.
xdotool mousemove --window "$window" 300 150
sleep 1
shoot "$window" devices.png

# OK returns to Main; then Update opens the confirmation box, which is cancelled. The panel is
# 600 x 400 below the menu bar (PanelLayout::panel in ui/PanelLayout.h, where the points below
# come from too: the middles of PanelLayout::okayButton and PanelLayout::updateButton).
menu_bar=$(($(xwininfo -id "$window" | awk '/Height:/ { print $2 }') - 400))
ok_x=491 ok_y=354
update_x=172 update_y=306
xdotool mousemove --window "$window" $ok_x $((menu_bar + ok_y)) click 1
sleep 1
xdotool mousemove --window "$window" $update_x $((menu_bar + update_y)) click 1
wait_for grep -q "Update - auto" "$log"
box=""
for _ in $(seq 100); do
    box="$(xdotool search --onlyvisible --name '^Zelvo Update Tool$' | grep -v "^$window$" | head -n 1 || true)"
    [ -n "$box" ] && break
    sleep 0.1
done
[ -n "$box" ] || { echo "no confirmation box" >&2; exit 1; }
shoot "$box" confirmation.png
xdotool key Escape
wait_for grep -q "Update auto cancelled" "$log"

# Ctrl and a click on Update: the file dialog, a controller file typed into it, then the
# question that names the device and the file, cancelled.
documents="$HOME/Documents"
mkdir -p "$documents"
printf 'ZELVO_FW_VERSION=3.9' >"$documents/deck_3_9.zd2"
xdotool mousemove --window "$window" $update_x $((menu_bar + update_y)) keydown ctrl click 1 keyup ctrl
wait_for xdotool search --onlyvisible --name '^Select firmware file$'
sleep 1
xdotool type deck_3_9.zd2
xdotool key Return
wait_for grep -q "Asking to upload deck_3_9.zd2" "$log"
box=""
for _ in $(seq 100); do
    box="$(xdotool search --onlyvisible --name '^Zelvo Update Tool$' | grep -v "^$window$" | head -n 1 || true)"
    [ -n "$box" ] && break
    sleep 0.1
done
[ -n "$box" ] || { echo "no upload confirmation" >&2; exit 1; }
shoot "$box" manual-confirmation.png
xdotool key Escape
wait_for grep -q "Manual upload cancelled" "$log"

# The box the tool shows above its window (the newest one titled as the window).
find_box() {
    local found=""
    for _ in $(seq 100); do
        found="$(xdotool search --onlyvisible --name '^Zelvo Update Tool$' | grep -v "^$window$" | tail -n 1 || true)"
        [ -n "$found" ] && break
        sleep 0.1
    done
    [ -n "$found" ] || { echo "no box: $1" >&2; exit 1; }
    echo "$found"
}
log_count() { grep -c "$1" "$log" || true; }

# Menu > Update a single device... (its sixth item), from the keyboard: the question for the
# device, then the file dialog for Sola 1 with an older PIC application typed into it, and the
# confirmation's warning, which starts on Cancel (Return cancels).
printf ':00000001FF\n' >"$documents/sola_4_7.pic"
printf ':020000000102FB\n' >"$documents/broken.pic"
single_device() {
    xdotool key F10
    sleep 0.5
    xdotool key Down Down Down Down Down Down Return
    wait_for grep -q "Update a single device" "$log"
}
single_device
box="$(find_box "device question")"
shoot "$box" single-device.png
xdotool key Down Return
wait_for xdotool search --onlyvisible --name '^Select firmware file for Device 1'
sleep 1
xdotool type sola_4_7.pic
xdotool key Return
wait_for grep -q "Asking to upload sola_4_7.pic" "$log"
box="$(find_box "older-file warning")"
shoot "$box" older-file-warning.png
xdotool key Return
cancelled_twice() { [ "$(log_count "Manual upload cancelled")" -ge 2 ]; }
wait_for cancelled_twice

# A file the HEX reader refuses (no end-of-file record), uploaded anyway: its failure box.
single_device
find_box "device question" >/dev/null
sleep 1
xdotool key Down Return
wait_for xdotool search --onlyvisible --name '^Select firmware file for Device 1'
sleep 1
xdotool type broken.pic
xdotool key Return
wait_for grep -q "Asking to upload broken.pic" "$log"
sleep 1
xdotool key u
wait_for grep -q "No end of file record in hex file" "$log"
box="$(find_box "refused file's failure box")"
shoot "$box" refused-file.png
xdotool key Return
sleep 1

# The console (Ctrl+L), then Ctrl held over the window: the manual update's look.
xdotool key ctrl+l
sleep 1
xdotool mousemove --window "$window" 40 80 keydown ctrl
shoot "$window" manual-update-with-console.png
xdotool keyup ctrl

# A second run on the demo chain whose first PIC part times out, with the waits counted instead
# of slept and no transfer time: the failure box with its cause and next step.
kill "${pids[-1]}"
wait "${pids[-1]}" 2>/dev/null || true
scenario="$work/timeout-chain.json"
python3 - "$(dirname "$tool")/demo-chain.json" "$scenario" <<'PY'
import json, sys
chain = json.load(open(sys.argv[1]))
chain["timing"] = {"callMs": 0, "bytesPerSecond": 0}
chain["faults"] = [{"call": "UploadHEXPart", "nth": 1, "result": 1, "error": "Timeout on COM3"}]
json.dump(chain, open(sys.argv[2], "w"))
PY
: >"$log"
ZELVO_SIM_SCENARIO="$scenario" ZELVO_VIRTUAL_CLOCK=1 "$tool" &
pids+=($!)
wait_for grep -q "numDevices found on COM port" "$log"
window="$(xdotool search --sync --onlyvisible --name '^Zelvo Update Tool$' | head -n 1)"
sleep 1
xdotool mousemove --window "$window" $update_x $((menu_bar + update_y)) click 1
wait_for grep -q "Update - auto" "$log"
sleep 1
xdotool key Return
wait_for grep -q "Update FAILED !" "$log"
box=""
for _ in $(seq 100); do
    box="$(xdotool search --onlyvisible --name '^Zelvo Update Tool$' | grep -v "^$window$" | head -n 1 || true)"
    [ -n "$box" ] && break
    sleep 0.1
done
[ -n "$box" ] || { echo "no failure box" >&2; exit 1; }
shoot "$box" failure.png
xdotool key Return
sleep 1
shoot "$window" main-after-failure.png

# The same tool in German and in French (Settings > Language, kept as UI_LANGUAGE): the main
# view, Devices, the manual confirmation (cancelled) and the failure box, on the chain whose first
# PIC part times out. The log stays English, so the waits below read it as above.
settings_file="$(dirname "$log")/Zelvo Update Tool.settings"
for language in de fr; do
    kill "${pids[-1]}"
    wait "${pids[-1]}" 2>/dev/null || true
    python3 - "$settings_file" "$language" <<'PY'
import sys
import xml.etree.ElementTree as tree
path, language = sys.argv[1], sys.argv[2]
settings = tree.parse(path)
for value in settings.getroot().findall("VALUE[@name='UI_LANGUAGE']"):
    settings.getroot().remove(value)
tree.SubElement(settings.getroot(), "VALUE", name="UI_LANGUAGE", val=language)
settings.write(path, encoding="UTF-8", xml_declaration=True)
PY
    : >"$log"
    ZELVO_SIM_SCENARIO="$scenario" ZELVO_VIRTUAL_CLOCK=1 "$tool" &
    pids+=($!)
    wait_for grep -q "numDevices found on COM port" "$log"
    window="$(xdotool search --sync --onlyvisible --name '^Zelvo Update Tool$' | head -n 1)"
    sleep 1
    xdotool mousemove --window "$window" 300 150
    shoot "$window" "main-$language.png"

    xdotool key F10
    sleep 0.5
    xdotool key Down Down Down Return
    wait_for grep -q "Opening devices" "$log"
    sleep 3
    xdotool mousemove --window "$window" 300 150
    shoot "$window" "devices-$language.png"
    xdotool key Escape
    sleep 1

    xdotool mousemove --window "$window" $update_x $((menu_bar + update_y)) keydown ctrl click 1 keyup ctrl
    wait_for grep -q "Update - non-auto" "$log"
    sleep 2
    xdotool type deck_3_9.zd2
    xdotool key Return
    wait_for grep -q "Asking to upload deck_3_9.zd2" "$log"
    box="$(find_box "manual confirmation in $language")"
    shoot "$box" "manual-confirmation-$language.png"
    xdotool key Escape
    wait_for grep -q "Manual upload cancelled" "$log"
    sleep 1

    xdotool mousemove --window "$window" $update_x $((menu_bar + update_y)) click 1
    wait_for grep -q "Update - auto" "$log"
    sleep 1
    xdotool key Return
    wait_for grep -q "Update FAILED !" "$log"
    box="$(find_box "failure box in $language")"
    shoot "$box" "failure-$language.png"
    xdotool key Return
    sleep 1
done

#!/usr/bin/env bash
# Checks that every folder of the tool includes only from the folders it stands on (the order in
# docs/architecture.md, "Which folder stands on which"): an include that runs back up is named
# with its file and line, and fails the check. The tests may include anything.
set -euo pipefail
cd "$(dirname "$0")/.."

# Each folder and the folders it may include from (itself always).
declare -A allowed=(
    [core]=""
    [device]="core"
    [sim]="core device"
    [transfer]="core device"
    [update]="core device transfer"
    [report]="core device update"
    [host]="core device"
    [ui]="core device transfer update report host"
    [cli]="core device transfer update report host ui"
    [app]="core device transfer update report host ui"
    [benchmarks]="core device transfer update report host sim"
    [fuzz]="core device transfer"
)

failures=0
for folder in "${!allowed[@]}"; do
    [ -d "$folder" ] || continue
    while IFS=: read -r file line text; do
        included="$(sed -E 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"([^"]+)".*/\1/' <<< "$text")"
        target="${included%%/*}"
        # Only our own folders count: a header beside the file or of a library is no layer.
        [ "$included" != "$target" ] && [ -n "${allowed[$target]+known}" ] || continue
        [ "$target" = "$folder" ] && continue
        case " ${allowed[$folder]} " in
            *" $target "*) ;;
            *)
                echo "$file:$line: includes $included, but $folder/ may include only from: ${allowed[$folder]:-nothing of ours}"
                failures=$((failures + 1))
                ;;
        esac
    done < <(grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' --include='*.h' --include='*.cpp' "$folder" || true)
done

if [ "$failures" -ne 0 ]; then
    echo "Layer check: $failures include(s) against the folder order (docs/architecture.md)." >&2
    exit 1
fi
echo "Layer check: every include keeps to the folder order."

#!/usr/bin/env bash
# Fails, naming the files, when a C++ source in the repository differs from what clang-format
# makes of it with the project's .clang-format. `scripts/check-format.sh --fix` rewrites them.
set -euo pipefail
cd "$(dirname "$0")/.."

command -v clang-format > /dev/null || { echo "clang-format is missing (scripts/install-deps.sh installs it)" >&2; exit 1; }

fix=false
[[ "${1:-}" == "--fix" ]] && fix=true

unformatted=()
while IFS= read -r -d '' file; do
    if ! clang-format --style=file "$file" | cmp -s - "$file"; then
        unformatted+=("$file")
        $fix && clang-format --style=file -i "$file"
    fi
done < <(git ls-files -z -- '*.cpp' '*.h')

if ((${#unformatted[@]} == 0)); then
    echo "Every C++ source follows .clang-format ($(clang-format --version))"
    exit 0
fi

if $fix; then
    printf 'Formatted %s\n' "${unformatted[@]}"
    exit 0
fi

printf 'Not formatted: %s\n' "${unformatted[@]}" >&2
echo "Run scripts/check-format.sh --fix" >&2
exit 1

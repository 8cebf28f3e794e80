#!/usr/bin/env bash
# Fails when a tracked C++ file differs from what clang-format makes of it with the repository's
# .clang-format (a check, never a rewrite: run `clang-format -i FILE` to mend one).
set -euo pipefail
cd "$(dirname "$0")/.."
mapfile -t files < <(git ls-files '*.cpp' '*.h')
drifted=()
for f in "${files[@]}"; do
    if ! clang-format --dry-run --Werror "$f" >/dev/null 2>&1; then
        drifted+=("$f")
    fi
done
if [ ${#drifted[@]} -ne 0 ]; then
    echo "Not formatted with clang-format (run clang-format -i on them):" >&2
    printf '  %s\n' "${drifted[@]}" >&2
    exit 1
fi
echo "All ${#files[@]} C++ files are formatted."

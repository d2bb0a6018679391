#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 the Zorvath developers
# SPDX-License-Identifier: GPL-2.0-or-later

# Runs clang-tidy 14 with the root's .clang-tidy over every project .cpp file that the build
# folder's compile_commands.json names (configure it with -DCMAKE_EXPORT_COMPILE_COMMANDS=ON;
# a GCC build will do). Leaves out build folders and tests/fuzz/, which builds only with
# clang's fuzzer flags. Fails showing the findings on any warning; TIDY_JOBS sets the jobs
# (one per core unless told).
#   scripts/tidy.sh BUILD_DIR
set -euo pipefail
usage="usage: tidy.sh BUILD_DIR"
build="${1:?$usage}"
here="$(cd "$(dirname "$0")/.." && pwd)"
tidy=clang-tidy-14
jobs="${TIDY_JOBS:-$(nproc)}"
db="$build/compile_commands.json"

if ! command -v "$tidy" >/dev/null; then
    echo "tidy.sh: $tidy is missing (Debian 12: apt-get install clang-tidy)" >&2
    exit 1
fi
if [ ! -f "$db" ]; then
    echo "tidy.sh: no $db; configure with -DCMAKE_EXPORT_COMPILE_COMMANDS=ON" >&2
    exit 1
fi
build="$(cd "$build" && pwd)"

# CMake writes each entry's "file" on a line of its own.
mapfile -t files < <(sed -n 's/^ *"file": "\(.*\)",\{0,1\}$/\1/p' "$db" |
    grep -E "^$here/[^/]+/.*\.cpp$" | grep -vE "^$here/(build[^/]*|node_modules|tests/fuzz)/" |
    sort -u)
present=()
for f in "${files[@]}"; do
    [ -f "$f" ] && present+=("$f")
done
if [ ${#present[@]} -eq 0 ]; then
    echo "tidy.sh: $db names no project .cpp file" >&2
    exit 1
fi

out="$(mktemp -d)"
trap 'rm -rf "$out"' EXIT
start=$SECONDS
# Each file's findings go to a file of their own, so parallel runs do not interleave.
# -Wno-unknown-warning-option: GCC's own flags (-Wno-restrict) mean nothing to clang.
printf '%s\n' "${present[@]}" |
    xargs -d '\n' -n 1 -P "$jobs" bash -c 'name="$3/${4//\//_}"
        "$1" -p "$2" --quiet --extra-arg=-Wno-unknown-warning-option "$4" >"$name.txt" 2>&1
        echo $? >"$name.rc"' tidy "$tidy" "$build" "$out" || true
took=$((SECONDS - start))

failed=0
for f in "$out"/*.txt; do
    rc="$(cat "${f%.txt}.rc" 2>/dev/null || echo 1)"
    if [ "$rc" -ne 0 ] || grep -qE '(warning|error):' "$f"; then
        failed=$((failed + 1))
        cat "$f"
    fi
done >"$out/all"
if [ "$failed" -ne 0 ]; then
    # Headers show under their source path, and a header's finding once, not once for each
    # file that includes it; clang's count lines say nothing once the findings are shown.
    sed "s|/[^ :]*/layers/zorvath_[a-z_]*/|$here/|g" "$out/all" |
        { grep -vE '^[0-9]+ warnings?( and [0-9]+ errors?)? generated\.$' || true; } |
        awk '/: (warning|error): / { if (block != "" && !seen[head]++) printf "%s", block
                                     head = $0; block = "" }
             { block = block $0 "\n" }
             END { if (block != "" && !seen[head]++) printf "%s", block }'
    echo "tidy.sh: findings in $failed of ${#present[@]} files (${took}s)" >&2
    exit 1
fi
echo "tidy.sh: ${#present[@]} files clean ($tidy, $jobs jobs, ${took}s)"

#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 the Zorvath developers
# SPDX-License-Identifier: GPL-2.0-or-later

# The Windows build under Wine, beside the Linux build ZORVATH (test.sh passes its own):
# every committed recording replays to its pinned digest, a 200-game random run gives the
# Linux run's trace line for line, and a player whose name is not ASCII keeps a record.
# Says in one line that the Windows tests are skipped when Wine or MinGW cannot be had.
#   scripts/windows-test.sh ZORVATH
set -euo pipefail
linux="${1:?usage: windows-test.sh ZORVATH}"
cd "$(dirname "$0")/.."
if ! scripts/apt-install.sh g++-mingw-w64-x86-64-posix mingw-w64-tools wine64 >/dev/null 2>&1; then
    echo "windows-test.sh: the Windows tests are skipped: MinGW-w64 or Wine cannot be installed here"
    exit 0
fi
wine=/usr/lib/wine/wine64
./windows.sh >/dev/null
exe="$PWD/build-windows/zorvath.exe"
work="$(mktemp -d)"
trap '/usr/lib/wine/wineserver -k >/dev/null 2>&1 || true; rm -rf "$work"' EXIT
# A prefix of our own, never the user's ~/.wine; its user is named Zoë.
export WINEPREFIX="$work/prefix" WINEDEBUG=-all USER=Zoë
started=$SECONDS
win() { "$wine" "$exe" "$@"; }

printf '#!/bin/sh\nexec %s %s "$@"\n' "$wine" "$exe" >"$work/zorvath-wine"
chmod +x "$work/zorvath-wine"
win --version >/dev/null 2>&1 # makes the prefix
scripts/golden.sh check "$work/zorvath-wine"

# The same random player and seed on both systems, trace for trace.
mkdir -p "$work/linux" "$work/windows"
"$linux" --headless --games 200 --input random:11 --seed 11 --data-dir "$work/linux" \
    --trace "$work/linux.jsonl" 2>/dev/null
win --headless --games 200 --input random:11 --seed 11 --data-dir "$work/windows" \
    --trace "$work/windows.jsonl" 2>/dev/null
if ! cmp -s "$work/linux.jsonl" "$work/windows.jsonl"; then
    echo "windows-test.sh: the 200-game run parts from Linux's at trace line $(cmp "$work/linux.jsonl" "$work/windows.jsonl" | awk '{print $NF}')" >&2
    exit 1
fi
cmp "$work/linux/Pelto.HDat" "$work/windows/Pelto.HDat"

# UTF-8 names: the program in a folder named ゆき, the record in the user's own AppData.
home="$WINEPREFIX/drive_c/users/Zoë"
[ -d "$home/AppData/Roaming" ] || { echo "windows-test.sh: Wine made no user folder Zoë" >&2; exit 1; }
mkdir -p "$work/ゆき"
cp -r "$exe" build-windows/data "$work/ゆき/"
"$wine" "$work/ゆき/zorvath.exe" --headless --games 3 --input random:5 --seed 5 \
    --data-dir 'C:\users\Zoë\AppData\Roaming\Zorvath' --trace "$work/utf8.jsonl" 2>/dev/null
"$linux" --headless --games 3 --input random:5 --seed 5 --data-dir "$work/linux-utf8" \
    --trace "$work/linux-utf8.jsonl" 2>/dev/null
cmp "$work/utf8.jsonl" "$work/linux-utf8.jsonl"
cmp "$home/AppData/Roaming/Zorvath/Pelto.HDat" "$work/linux-utf8/Pelto.HDat"

# The same fault in the same words: a record that is a folder is read as none and kept.
for side in linux windows; do
    rm -rf "$work/fault-$side" && mkdir -p "$work/fault-$side/Pelto.HDat"
done
"$linux" --headless --games 1 --input random:1 --data-dir "$work/fault-linux" 2>&1 >/dev/null |
    head -1 | sed 's|.*/Pelto.HDat|Pelto.HDat|' >"$work/fault-linux.txt"
win --headless --games 1 --input random:1 --data-dir "$work/fault-windows" 2>&1 >/dev/null |
    head -1 | tr -d '\r' | sed 's|.*[\\/]Pelto.HDat|Pelto.HDat|' >"$work/fault-windows.txt"
diff "$work/fault-linux.txt" "$work/fault-windows.txt"
grep -q "it is not a regular file" "$work/fault-windows.txt"

echo "windows-test.sh: the Windows build under Wine plays as the Linux build ($((SECONDS - started)) s)"

#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 the Zorvath developers
# SPDX-License-Identifier: GPL-2.0-or-later

# The Windows build under Wine, beside the Linux build ZORVATH (test.sh passes its own):
# every committed recording replays to its pinned digest, a 200-game random run gives the
# Linux run's trace line for line, a player whose name is not ASCII keeps a record, the
# sound plays on a device and without one, the real window under Xvfb shows Linux's title
# and answers its keys (tests/test_wine_window.cpp, from ZORVATH's build folder), the game
# goes on inside the system's own loops (a drag of the frame, the window menu), and the
# installer installs, runs and uninstalls cleanly. The program is a windowed one whose lines
# still reach a pipe. Says in one line that the Windows tests are skipped when Wine or MinGW
# cannot be had. ZORVATH_WINDOWS_BUILD=DIR tests the build windows.sh makes in DIR instead of
# build-windows/.
#   scripts/windows-test.sh ZORVATH
set -euo pipefail
trap 'echo "windows-test.sh: the check at line $LINENO failed" >&2' ERR
linux="${1:?usage: windows-test.sh ZORVATH}"
cd "$(dirname "$0")/.."
if ! scripts/apt-install.sh g++-mingw-w64-x86-64-posix mingw-w64-tools wine64 nsis googletest \
    xvfb vorbis-tools >/dev/null 2>&1; then
    echo "windows-test.sh: the Windows tests are skipped: MinGW-w64, Wine, NSIS, googletest, Xvfb or oggenc cannot be installed here"
    exit 0
fi
wine=/usr/lib/wine/wine64
wineserver=/usr/lib/wine/wineserver
window_test="$(dirname "$linux")/tests/test_wine_window"
[ -x "$window_test" ] || { echo "windows-test.sh: $window_test is not built" >&2; exit 1; }
started=$SECONDS
export ZORVATH_WINDOWS_BUILD="${ZORVATH_WINDOWS_BUILD:-build-windows}"
build="$ZORVATH_WINDOWS_BUILD"
packed="$(./windows.sh | tail -2)"
setup="$(head -1 <<<"$packed")"
zip="$(tail -1 <<<"$packed")"
exe="$(cd "$build" && pwd)/zorvath.exe"
# The zip carries the tunes as Ogg Vorbis, not the WAV renderings they are encoded from, and
# stays within 5 MB.
listing="$(unzip -Z1 "$zip")"
for tune in opening VamoM; do
    grep -qx "zorvath-[0-9.]*/data/$tune\.ogg" <<<"$listing" ||
        { echo "windows-test.sh: $zip holds no data/$tune.ogg" >&2; exit 1; }
done
if grep -qE '/data/(opening|VamoM)\.wav$' <<<"$listing"; then
    echo "windows-test.sh: $zip holds a tune as WAV" >&2
    exit 1
fi
[ "$(stat -c %s "$zip")" -le 5000000 ] ||
    { echo "windows-test.sh: $zip is $(stat -c %s "$zip") bytes, over 5 MB" >&2; exit 1; }
work="$(mktemp -d)"
xvfb=
trap '[ -z "$xvfb" ] || kill "$xvfb" 2>/dev/null; "$wineserver" -k >/dev/null 2>&1 || true; rm -rf "$work"' EXIT
# A prefix of our own, never the user's ~/.wine; its user is named Zoë. Wine makes no menu
# entries on the Linux desktop for what the installer puts in the Start menu.
export WINEPREFIX="$work/prefix" WINEDEBUG=-all USER=Zoë WINEDLLOVERRIDES=winemenubuilder.exe=d
win() { "$wine" "$exe" "$@"; }

printf '#!/bin/sh\nexec %s %s "$@"\n' "$wine" "$exe" >"$work/zorvath-wine"
chmod +x "$work/zorvath-wine"
win --version >/dev/null 2>&1 # makes the prefix

# A windowed program, so Explorer opens no console for it; its lines reach a pipe all the
# same (the fault lines below, the traces and the figures too), and started with no console
# at all it plays and writes its files.
x86_64-w64-mingw32-objdump -p "$exe" >"$work/headers.txt"
grep -q '^Subsystem.*(Windows GUI)' "$work/headers.txt" ||
    { echo "windows-test.sh: $exe is not linked as a windowed program" >&2; exit 1; }
win --version | tr -d '\r' | grep -qx 'zorvath [0-9.]*'
win --help >"$work/help.txt"
grep -q '^usage: zorvath' "$work/help.txt"
[ "$(win --no-such-option 2>&1 >/dev/null | tr -d '\r')" = "zorvath: unknown option --no-such-option (zorvath --help lists them)" ]
mkdir -p "$work/no-console"
"$wine" start /wait /unix "$exe" --headless --games 1 --input random:3 --seed 3 \
    --data-dir "Z:${work//\//\\}\\no-console" --trace "Z:${work//\//\\}\\no-console\\trace.jsonl" \
    >/dev/null 2>&1
"$linux" --headless --games 1 --input random:3 --seed 3 --data-dir "$work/no-console-linux" \
    --trace "$work/no-console-linux.jsonl" 2>/dev/null
cmp "$work/no-console/trace.jsonl" "$work/no-console-linux.jsonl"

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
cp -r "$exe" "$build/data" "$work/ゆき/"
"$wine" "$work/ゆき/zorvath.exe" --headless --games 3 --input random:5 --seed 5 \
    --data-dir 'C:\users\Zoë\AppData\Roaming\Zorvath' --trace "$work/utf8.jsonl" 2>/dev/null
"$linux" --headless --games 3 --input random:5 --seed 5 --data-dir "$work/linux-utf8" \
    --trace "$work/linux-utf8.jsonl" 2>/dev/null
cmp "$work/utf8.jsonl" "$work/linux-utf8.jsonl"
cmp "$home/AppData/Roaming/Zorvath/Pelto.HDat" "$work/linux-utf8/Pelto.HDat"

# No output replaces the record, by another case or through another drive.
for spelling in 'c:\USERS\zoë\APPDATA\roaming\ZORVATH\pelto.hdat' \
    "Z:${home//\//\\}\\AppData\\Roaming\\Zorvath\\Pelto.HDat"; do
    for option in --trace --record; do
        status=0
        win --headless --games 1 --input random:1 --data-dir 'C:\users\Zoë\AppData\Roaming\Zorvath' \
            "$option" "$spelling" 2>"$work/kept.txt" >/dev/null || status=$?
        if [ "$status" != 2 ] ||
            ! tr -d '\r' <"$work/kept.txt" | grep -q "^zorvath: $option names the best-distance file (.*); choose another$"; then
            echo "windows-test.sh: $option $spelling was not refused (exit $status): $(cat "$work/kept.txt")" >&2
            exit 1
        fi
        cmp "$home/AppData/Roaming/Zorvath/Pelto.HDat" "$work/linux-utf8/Pelto.HDat"
    done
done

# The same fault in the same words: a record that is a folder is read as none and kept.
for side in linux windows; do
    rm -rf "$work/fault-$side" && mkdir -p "$work/fault-$side/Pelto.HDat"
done
"$linux" --headless --games 1 --input random:1 --data-dir "$work/fault-linux" 2>&1 >/dev/null |
    head -1 | sed 's|.*/Pelto.HDat|Pelto.HDat|' >"$work/fault-linux.txt"
win --headless --games 1 --input random:1 --data-dir "$work/fault-windows" 2>&1 >/dev/null |
    head -1 | tr -d '\r' | sed 's|.*[\\/]Pelto.HDat|Pelto.HDat|' >"$work/fault-windows.txt"
diff "$work/fault-linux.txt" "$work/fault-windows.txt"
grep -q "it is a folder, not a regular file" "$work/fault-windows.txt"

# The sound, from the data folder in ゆき: with Wine's drivers turned off there is no device
# and play is silent; on ALSA's null device the mixer is fed. A waiting effect waits as long
# either way.
cmake --build "$build" -j "${JOBS:-$(nproc)}" --target test_win32_audio test_win32_window >/dev/null
audio() {
    local log="$work/audio-$1.txt"
    shift
    if ! env "$@" "$wine" "$build/test_win32_audio.exe" "$work/ゆき/data" >"$log" 2>&1; then
        cat "$log" >&2
        exit 1
    fi
}
audio none WINEDLLOVERRIDES="winealsa.drv,winepulse.drv,wineoss.drv=d"
grep -q "no device under this Wine" "$work/audio-none.txt"
mkdir -p "$work/alsa"
printf 'pcm.!default {\n  type null\n}\n' >"$work/alsa/.asoundrc"
audio null HOME="$work/alsa"
grep -q "playing on Wine's default device" "$work/audio-null.txt"

# The game inside the system's own loops, on an X server of its own. Wine's desktop is
# made by the first program that needs one, on that program's display, and outlives it a
# while: the prefix goes idle before and after, so this one is made on this server and the
# window test below makes its own.
"$wineserver" -w
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" 2>/dev/null &
xvfb=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
if ! DISPLAY=":$(cat "$work/display")" "$wine" "$build/test_win32_window.exe" \
    >"$work/win32-window.txt" 2>&1; then
    cat "$work/win32-window.txt" >&2
    exit 1
fi
"$wineserver" -w
kill "$xvfb"
wait "$xvfb" 2>/dev/null || true
xvfb=

# The real window under Xvfb, beside the Linux window.
ZORVATH_WINDOWS_EXE="$exe" "$window_test" >"$work/window.txt" 2>&1 || {
    cat "$work/window.txt" >&2
    exit 1
}
grep -q "PASSED.* 7 tests" "$work/window.txt" || { cat "$work/window.txt" >&2; exit 1; }
echo "windows-test.sh: pads are not driven under Wine, which has no device to drive; the slots a count asks about are tested on Linux (test_windows_pads)"

# The installer: silent, per user, into the user's programs folder; the program there plays
# as Linux's; the uninstaller takes away all it put there, and the player's record stays.
"$wine" "$setup" /S
"$wineserver" -w
inst="$home/AppData/Local/Programs/Zorvath"
key='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Zorvath'
mkdir -p "$work/unzipped"
unzip -q "$zip" -d "$work/unzipped"
diff -r --exclude=uninstall.exe "$work/unzipped/"* "$inst"
[ -f "$inst/uninstall.exe" ] && [ -f "$home/AppData/Roaming/Microsoft/Windows/Start Menu/Programs/Zorvath.lnk" ]
"$wine" reg query "$key" | tr -d '\r' >"$work/key.txt"
version="$(basename "$zip" -windows-x64.zip)"
version="${version#zorvath-}"
for value in DisplayName "DisplayVersion    REG_SZ    $version" Publisher UninstallString \
    QuietUninstallString InstallLocation DisplayIcon NoModify NoRepair EstimatedSize; do
    grep -q "^    $value" "$work/key.txt" || { echo "windows-test.sh: $key has no $value" >&2; exit 1; }
done
# The user's name may reach us in another encoding: bytes, not characters, are matched.
LC_ALL=C grep -q '^    QuietUninstallString    REG_SZ    ".*\\AppData\\Local\\Programs\\Zorvath\\uninstall.exe" /S$' \
    "$work/key.txt"
"$wine" "$inst/zorvath.exe" --headless --games 3 --input random:7 --seed 7 \
    --data-dir "$work/installed" --trace "$work/installed.jsonl" 2>/dev/null
"$linux" --headless --games 3 --input random:7 --seed 7 --data-dir "$work/linux-installed" \
    --trace "$work/linux-installed.jsonl" 2>/dev/null
cmp "$work/installed.jsonl" "$work/linux-installed.jsonl"
cp "$home/AppData/Roaming/Zorvath/Pelto.HDat" "$work/record-before"
"$wine" "$inst/uninstall.exe" /S
"$wineserver" -w
[ ! -e "$inst" ] || { echo "windows-test.sh: the uninstaller left $(find "$inst" | head -3)" >&2; exit 1; }
[ ! -e "$home/AppData/Roaming/Microsoft/Windows/Start Menu/Programs/Zorvath.lnk" ]
if "$wine" reg query "$key" >/dev/null 2>&1; then
    echo "windows-test.sh: the uninstaller left $key" >&2
    exit 1
fi
cmp "$home/AppData/Roaming/Zorvath/Pelto.HDat" "$work/record-before"

echo "windows-test.sh: the Windows build under Wine plays as the Linux build, with its window, sound and installer ($((SECONDS - started)) s)"

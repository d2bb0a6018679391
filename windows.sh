#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 the Zorvath developers
# SPDX-License-Identifier: GPL-2.0-or-later

# Builds the game for 64-bit Windows on Debian: installs MinGW-w64, NSIS, FluidSynth and
# oggenc (apt-get, with sudo when you are not root), cross-builds Release into build-windows/
# and packs into out/ the zip (zorvath-VERSION/ with zorvath.exe, data/, README.txt and
# COPYING) and the installer zorvath-VERSION-setup.exe. The last line names the zip.
# ZORVATH_WINDOWS_BUILD=DIR builds in DIR instead and packs into DIR/out/.
set -euo pipefail
cd "$(dirname "$0")"
scripts/apt-install.sh g++-mingw-w64-x86-64-posix mingw-w64-tools binutils-mingw-w64-x86-64 \
    nsis fluidsynth timgm6mb-soundfont vorbis-tools libstb-dev zip cmake
build="${ZORVATH_WINDOWS_BUILD:-build-windows}"
out="$PWD/out"
[ "$build" = build-windows ] || out="$(mkdir -p "$build" && cd "$build" && pwd)/out"
cmake --preset windows -B "$build" >/dev/null
cmake --build "$build" --target zorvath -j "${JOBS:-$(nproc)}"

# The version the build gave the program's resources.
version="$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")"
[ -n "$version" ] || { echo "windows.sh: $build/CMakeCache.txt names no version" >&2; exit 1; }
work="$out/windows"
stage="$work/zorvath-$version"
rm -rf "$work"
mkdir -p "$stage"
cp "$build/zorvath.exe" "$stage/"
cp -r "$build/data" "$stage/data"
# Windows' own editors want CRLF line ends.
sed 's/$/\r/' desktop/windows/README.txt >"$stage/README.txt"
sed 's/$/\r/' COPYING >"$stage/COPYING"

zip="$out/zorvath-$version-windows-x64.zip"
rm -f "$zip"
(cd "$work" && zip -q -X -r -9 "$zip" "zorvath-$version")

# The installer puts each staged file in place and its uninstaller removes exactly those,
# then the folders they were in, deepest first.
files="$work/files.nsh"
{
    echo '!macro InstallFiles'
    (cd "$stage" && find . -type d | sort) | while read -r dir; do
        rel="${dir#.}"
        echo "    SetOutPath \"\$INSTDIR${rel//\//\\}\""
        find "$stage$rel" -maxdepth 1 -type f | sort | while read -r f; do
            echo "    File \"$f\""
        done
    done
    echo '    SetOutPath "$INSTDIR"'
    echo '!macroend'
    echo '!macro RemoveFiles'
    (cd "$stage" && find . -type f | sort) | while read -r f; do
        rel="${f#./}"
        echo "    Delete \"\$INSTDIR\\${rel//\//\\}\""
    done
    (cd "$stage" && find . -mindepth 1 -type d | sort -r) | while read -r dir; do
        rel="${dir#./}"
        echo "    RMDir \"\$INSTDIR\\${rel//\//\\}\""
    done
    echo '!macroend'
} >"$files"
setup="$out/zorvath-$version-setup.exe"
makensis -V2 -DVERSION="$version" -DSTAGE="$stage" -DFILES="$files" \
    -DICON="$(cd "$build" && pwd)/zorvath.ico" -DSIZE_KB="$(du -sk "$stage" | cut -f1)" \
    -DOUTFILE="$setup" desktop/windows/zorvath.nsi
echo "$setup"
echo "$zip"

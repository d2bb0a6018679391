#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 the Zorvath developers
# SPDX-License-Identifier: GPL-2.0-or-later

# Fails when an include crosses the layers the wrong way: each folder may include only the
# folders listed for it; SDL, FluidSynth and Emscripten belong to their backends
# alone, and so do the operating system's own headers; only shell/ includes a backend.
set -euo pipefail
cd "$(dirname "$0")/.."

declare -A may=(
    [base]=""
    [raster]="base"
    [platform]="raster base"
    [backends/posix]="platform raster base"
    [backends/headless]="platform raster base"
    [mixer]="platform raster base"
    [backends/sdl]="mixer platform raster base"
    [backends/web]="platform raster base"
    [backends/win32]="mixer platform raster base"
    [input]="platform raster base"
    [sound]="platform raster base"
    [common]="input platform raster base"
    [records]="common input platform raster base"
    [field]="records common input platform raster base"
    [game]="field records common input sound platform raster base"
    [harness]="common input platform raster base"
    [shell]="game harness field records common input sound mixer platform raster base backends"
)

# Headers of a system library or of the operating system, by the backends that may use them.
declare -A system_owner=(
    [SDL]="backends/sdl" [fluidsynth]="backends/sdl" [emscripten]="backends/web"
)
os_headers='unistd|fcntl|signal|dlfcn|pthread|sched|windows|dirent|poll|termios|sys/[a-z_]+'

bad=0
complain() {
    echo "$1"
    bad=1
}
for folder in "${!may[@]}"; do
    [ -d "$folder" ] || continue
    while IFS= read -r hit; do
        file="${hit%%:*}"
        rest="${hit#*:}"
        line="${rest%%:*}"
        text="${rest#*:}"
        if [[ "$text" =~ \#include\ *\<(SDL|fluidsynth|emscripten) ]]; then
            owner="${system_owner[${BASH_REMATCH[1]}]}"
            [ "$folder" = "$owner" ] ||
                complain "$file:$line: only $owner/ may include ${BASH_REMATCH[1]}: $text"
            continue
        fi
        if [[ "$text" =~ \#include\ *\<($os_headers)\.h\> ]]; then
            [[ "$folder" == backends/* ]] ||
                complain "$file:$line: only a backend may include the system's <${BASH_REMATCH[1]}.h>: $text"
            continue
        fi
        if [[ "$text" =~ \#include\ *\"(backends/[a-z0-9_]+)/ ]]; then
            target="${BASH_REMATCH[1]}"
            [ "$target" = "$folder" ] && continue
            [ "$folder" = shell ] || complain "$file:$line: only shell/ may include a backend: $text"
            continue
        fi
        if [[ "$text" =~ \#include\ *\"([a-z_]+)/ ]]; then
            target="${BASH_REMATCH[1]}"
            [ "$target" = "$folder" ] && continue
            [[ " ${may[$folder]} " == *" $target "* ]] ||
                complain "$file:$line: $folder/ may not include $target/: $text"
        fi
    done < <(grep -Hn '^#include' "$folder"/*.h "$folder"/*.cpp 2>/dev/null || true)
done
# A folder of sources that no rule names would go unchecked.
while IFS= read -r dir; do
    dir="${dir#./}"
    [ -n "${may[$dir]+set}" ] || complain "$dir/: a folder of game sources that check-layers.sh has no rule for"
done < <(find . -path ./build\* -prune -o -path ./tests -prune -o -path ./tools -prune \
    -o -path ./bench -prune -o -path ./node_modules -prune -o -type f \( -name '*.cpp' -o -name '*.h' \) \
    -printf '%h\n' | sort -u)
if [ "$bad" -ne 0 ]; then
    echo "check-layers.sh: an include runs against the layers (allowed folders above)" >&2
    exit 1
fi
echo "check-layers.sh: every include points down the layers"

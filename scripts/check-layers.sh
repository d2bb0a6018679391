#!/usr/bin/env bash
# Fails when an include crosses the layers the wrong way: each folder may include only the
# folders listed for it, and SDL, SDL_mixer, FluidSynth and Emscripten belong to platform/
# alone.
set -euo pipefail
cd "$(dirname "$0")/.."

declare -A may=(
    [base]=""
    [platform]="base"
    [input]="platform base"
    [sound]="platform base"
    [common]="input platform base"
    [records]="common platform base"
    [field]="records common input platform base"
    [game]="field records common input sound platform base"
    [harness]="common platform base"
    [shell]="game harness field records common input sound platform base"
)

bad=0
for folder in "${!may[@]}"; do
    [ -d "$folder" ] || continue
    while IFS= read -r hit; do
        file="${hit%%:*}"
        rest="${hit#*:}"
        line="${rest%%:*}"
        text="${rest#*:}"
        if [[ "$text" =~ \#include\ *\<(SDL|fluidsynth|emscripten) ]] && [ "$folder" != platform ]; then
            echo "$file:$line: only platform/ may include SDL, FluidSynth or Emscripten: $text"
            bad=1
            continue
        fi
        if [[ "$text" =~ \#include\ *\"([a-z_]+)/ ]]; then
            target="${BASH_REMATCH[1]}"
            [ "$target" = "$folder" ] && continue
            if [[ " ${may[$folder]} " != *" $target "* ]]; then
                echo "$file:$line: $folder/ may not include $target/: $text"
                bad=1
            fi
        fi
    done < <(grep -Hn '^#include' "$folder"/*.h "$folder"/*.cpp 2>/dev/null || true)
done
if [ "$bad" -ne 0 ]; then
    echo "check-layers.sh: an include runs against the layers (allowed folders above)" >&2
    exit 1
fi
echo "check-layers.sh: every include points down the layers"

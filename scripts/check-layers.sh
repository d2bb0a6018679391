#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 the Zorvath developers
# SPDX-License-Identifier: GPL-2.0-or-later

# Fails when an include crosses the layers the wrong way: each folder may include only the
# folders its library links in the build (CMakeLists.txt, cmake/*.cmake); SDL, FluidSynth and
# Emscripten belong to their backends alone, and so do the operating system's own headers;
# only shell/ includes a backend. The table of docs/design.md must say the same.
# CHECK_LAYERS_SHOW=1 prints what each folder may include.
set -euo pipefail
cd "$(dirname "$0")/.."

# What each folder may include is what its library links, through the links of those: read
# from the zorvath_layer declarations of the build itself, so the rules are written once.
declare -A dir_of=() links_of=()
while read -r name dir links; do
    dir_of[$name]="$dir"
    links_of[$name]="${links_of[$name]:+${links_of[$name]} }$links"
done < <(cat CMakeLists.txt cmake/*.cmake |
    awk '/^ *zorvath_layer\(/ { decl = ""; open = 1 }
         open { decl = decl " " $0; if ($0 ~ /\)/) { open = 0; print decl } }' |
    sed -E 's/^ *zorvath_layer\(//; s/\).*//' |
    awk '{ name = $1; dir = ""; links = ""; mode = ""
           for (i = 2; i <= NF; i++) {
               if ($i == "DIR" || $i == "LINKS" || $i == "SOURCES") { mode = $i; continue }
               if (mode == "DIR") dir = $i
               if (mode == "LINKS") links = links " " $i
           }
           print name, dir, links }')
declare -A may=()
for name in "${!dir_of[@]}"; do
    # The closure of the links, by folder; a backend counts as "backends" for the shell.
    reach=" " todo="${links_of[$name]}"
    while [ -n "${todo// /}" ]; do
        read -r next todo <<<"$todo"
        [[ "$reach" == *" $next "* ]] && continue
        reach="$reach$next "
        todo="$todo ${links_of[$next]:-}"
    done
    folders=""
    for lib in $reach; do
        dir="${dir_of[$lib]:-}"
        [ -n "$dir" ] || continue
        [[ "$dir" == backends/* && "${dir_of[$name]}" == shell ]] && dir=backends
        [[ " $folders " == *" $dir "* ]] || folders="$folders $dir"
    done
    folder="${dir_of[$name]}"
    for f in $folders; do
        [[ " ${may[$folder]:-} " == *" $f "* ]] || may[$folder]="${may[$folder]:+${may[$folder]} }$f"
    done
    may[$folder]="${may[$folder]:-}"
done
if [ "${CHECK_LAYERS_SHOW:-}" = 1 ]; then
    for folder in "${!may[@]}"; do echo "$folder: ${may[$folder]}"; done | sort
    exit 0
fi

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
    [ -n "${may[$dir]+set}" ] || complain "$dir/: a folder of game sources that no zorvath_layer of the build declares"
done < <(find . -path ./build\* -prune -o -path ./tests -prune -o -path ./tools -prune \
    -o -path ./bench -prune -o -path ./node_modules -prune -o -type f \( -name '*.cpp' -o -name '*.h' \) \
    -printf '%h\n' | sort -u)
# A name shared by two folders is one thing: a contract of platform/ and the backends that
# fulfil it. Anything else would leave a reader, and the include trees, to guess.
while read -r name folders; do
    others="$(tr ' ' '\n' <<<"$folders" | grep -vE '^(platform|backends/[a-z0-9_]+)$' || true)"
    [[ " $folders " == *" platform "* && -z "$others" ]] ||
        complain "$name.*: a name in more than one folder ($folders) for different things"
done < <(for folder in "${!may[@]}"; do
    for f in "$folder"/*.h "$folder"/*.cpp; do
        [ -f "$f" ] || continue
        b="$(basename "$f")"
        echo "${b%.*} $folder"
    done
done | sort -u | awk '{ n[$1]++; f[$1] = f[$1] " " $2 } END { for (k in n) if (n[k] > 1) print k f[k] }')

# The map for newcomers says the same: each row of docs/design.md's table names the folders
# its folder may include (the shell's row says "everything").
while IFS='|' read -r _ folder _ allowed _; do
    folder="$(sed -E 's/^ *`([^`]*)\/` *$/\1/' <<<"$folder")"
    [ -n "${may[$folder]+set}" ] || continue
    [[ "$allowed" == *everything* ]] && continue
    said="$({ grep -oE '`[a-z_/]+/`' <<<"$allowed" || true; } | tr -d '`' | sed 's|/$||' | sort |
        tr '\n' ' ')"
    want="$(tr ' ' '\n' <<<"${may[$folder]}" | { grep -v '^$' || true; } | sort | tr '\n' ' ')"
    [ "$said" = "$want" ] ||
        complain "docs/design.md: $folder/ may include ${want:-nothing}by the build, but the table says ${said:-nothing}"
done < <(grep -E '^\| `[a-z_/]+/` \|' docs/design.md)
if [ "$bad" -ne 0 ]; then
    echo "check-layers.sh: an include runs against the layers (allowed folders above)" >&2
    exit 1
fi
echo "check-layers.sh: every include points down the layers"

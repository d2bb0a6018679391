#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 the Zorvath developers
# SPDX-License-Identifier: GPL-2.0-or-later

# The slow package test, kept out of test.sh: builds the .deb with package.sh, checks its
# files and relations, installs it with apt, plays a headless game from the PATH as an
# ordinary player, then removes it with --purge and checks that nothing it installed is left.
# It installs and removes the package on this machine, so it refuses when zorvath is already
# installed.
set -euo pipefail
cd "$(dirname "$0")/.."
fail() {
    echo "package-test: $*" >&2
    exit 1
}
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
if dpkg-query -W -f='${Status}' zorvath 2>/dev/null | grep -q "install ok installed"; then
    fail "zorvath is installed already; this test would remove it"
fi

deb="$(./package.sh | tail -n 1)"
[ -f "$deb" ] || fail "package.sh did not end with the path of a .deb: $deb"
case "$(basename "$deb")" in
    zorvath_"$(dpkg-parsechangelog -S Version)"_"$(dpkg --print-architecture)".deb) ;;
    *) fail "unexpected package name $(basename "$deb")" ;;
esac

files="$(dpkg-deb -c "$deb" | awk '{print $6}' | sed 's|^\./|/|')"
for want in /usr/games/zorvath /usr/share/zorvath/sky.bmp /usr/share/zorvath/opening.mid \
    /usr/share/applications/io.github.zorvath.Zorvath.desktop \
    /usr/share/metainfo/io.github.zorvath.Zorvath.metainfo.xml \
    /usr/share/icons/hicolor/16x16/apps/zorvath.png /usr/share/icons/hicolor/256x256/apps/zorvath.png \
    /usr/share/man/man6/zorvath.6.gz /usr/share/doc/zorvath/copyright; do
    grep -qx "$want" <<<"$files" || fail "the package lacks $want"
done
depends="$(dpkg-deb -f "$deb" Depends)"
for lib in libc6 libsdl2-2.0-0 libsdl2-image-2.0-0 libfluidsynth3; do
    grep -q "\b$lib (>=" <<<"$depends" || fail "Depends lacks $lib: $depends"
done
# The game mixes its own sound.
! grep -q "libsdl2-mixer" <<<"$depends" || fail "Depends still names SDL_mixer: $depends"
[ "$(dpkg-deb -f "$deb" Recommends)" = "timgm6mb-soundfont" ] || fail "Recommends is not the soundfont"

DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y "$deb" >/dev/null
installed="$(dpkg -L zorvath)"
trap 'DEBIAN_FRONTEND=noninteractive $sudo apt-get remove -y --purge zorvath >/dev/null 2>&1 || true' EXIT

# An ordinary user's PATH on Debian (/etc/profile); root's has no games folder.
player_path=/usr/local/bin:/usr/bin:/bin:/usr/local/games:/usr/games
[ "$(PATH=$player_path command -v zorvath)" = /usr/games/zorvath ] ||
    fail "zorvath is not the one on the PATH"
[ "$(PATH=$player_path zorvath --version)" = "zorvath $(dpkg-parsechangelog -S Version)" ] ||
    fail "--version"
man -w zorvath >/dev/null || fail "man cannot find the manual page"

# A game as an ordinary player, its record in a data folder of the test's own.
home="$(mktemp -d)"
chmod 777 "$home"
player=(env)
[ "$(id -u)" -eq 0 ] && player=(setpriv --reuid=nobody --regid=nogroup --clear-groups env)
# A headless run keeps no one's record, so the game is recorded headless and replayed in a
# window on SDL's dummy driver, which saves where a player's game does.
echo "0 space down" >"$home/start.timeline"
chmod 644 "$home/start.timeline"
as_player() {
    (cd / && "${player[@]}" -u ZORVATH_DATA_DIR PATH="$player_path" HOME="$home" \
        XDG_DATA_HOME="$home" SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy zorvath "$@") \
        2>"$home/err" || fail "the installed game failed: $(cat "$home/err")"
}
as_player --headless --games 1 --seed 5 --input "$home/start.timeline" --record "$home/game.rec" \
    --data-dir "$home/scratch"
as_player --replay "$home/game.rec"
[ -f "$home/zorvath/zorvath/Pelto.HDat" ] || fail "no record in the player's data folder"
rm -rf "$home"

DEBIAN_FRONTEND=noninteractive $sudo apt-get remove -y --purge zorvath >/dev/null
trap - EXIT
left=""
while read -r path; do
    # Folders shared with other packages stay; a file or a folder of ours must go.
    [ -e "$path" ] || continue
    [ -d "$path" ] && [ -n "$(dpkg -S "$path" 2>/dev/null)" ] && continue
    [ -d "$path" ] && [ "$(ls -A "$path")" ] && continue
    left+=" $path"
done <<<"$installed"
for ours in /usr/share/zorvath /usr/share/doc/zorvath; do
    [ -e "$ours" ] && left+=" $ours"
done
[ -z "$left" ] || fail "left behind after purge:$left"
echo "package-test: 1 passed, 0 failed"

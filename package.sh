#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 the Zorvath developers
# SPDX-License-Identifier: GPL-2.0-or-later

# Builds the Debian package of the game (Release) and checks it with lintian. The last line
# printed is the path of the .deb.
set -euo pipefail
cd "$(dirname "$0")"
scripts/deps.sh
scripts/deps.sh --package

version="$(dpkg-parsechangelog -S Version)"
out="$PWD/out"
work="$out/package"
rm -rf "$work"
mkdir -p "$work/zorvath-$version"
# dpkg-buildpackage writes beside the source folder, so the source is copied into out/:
# the files git tracks, as they are in the working tree, or everything but the builds.
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    git ls-files -z | tar --null -T - -cf - | tar -xf - -C "$work/zorvath-$version"
else
    tar --exclude='./build*' --exclude=./out --exclude=./.git -cf - . |
        tar -xf - -C "$work/zorvath-$version"
fi

(
    cd "$work/zorvath-$version"
    DEB_BUILD_OPTIONS="noddebs nocheck ${DEB_BUILD_OPTIONS:-}" \
        dpkg-buildpackage --build=binary --no-sign -j"$(nproc)"
) >"$work/build.log" 2>&1 || {
    tail -n 40 "$work/build.log" >&2
    echo "package.sh: the package build failed; the whole log is $work/build.log" >&2
    exit 1
}

deb="$(ls "$work"/zorvath_"$version"_*.deb)"
# Errors fail the build; warnings and the rest are shown.
lintian --fail-on error --display-info "$deb" >&2
mv "$deb" "$out/"
echo "$out/$(basename "$deb")"

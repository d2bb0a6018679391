#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 the Zorvath developers
# SPDX-License-Identifier: GPL-2.0-or-later

# Fails in one line naming the file when the release's version or date is not the same in
# CHANGELOG.md (its newest release), debian/changelog, the AppStream metainfo and the
# project() line of CMakeLists.txt. A release is cut by changing all four together.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

changelog=CHANGELOG.md
debian=debian/changelog
metainfo=desktop/io.github.zorvath.Zorvath.metainfo.xml
cmake=CMakeLists.txt

fail() {
    echo "check-versions.sh: $*" >&2
    exit 1
}

for file in "$changelog" "$debian" "$metainfo" "$cmake"; do
    [ -r "$file" ] || fail "$file: cannot be read"
done

# "## [1.0.0] - 2026-12-20"; [Unreleased] has no date and is passed over.
heading="$(grep -m1 -E '^## \[[0-9]+\.[0-9]+\.[0-9]+\] - [0-9]{4}-[0-9]{2}-[0-9]{2}[[:space:]]*$' \
    "$changelog" || true)"
[ -n "$heading" ] || fail "$changelog: no release heading such as '## [1.0.0] - 2026-12-20'"
changelog_version="$(sed -E 's/^## \[([^]]+)\].*/\1/' <<<"$heading")"
changelog_date="$(sed -E 's/^## \[[^]]+\] - ([0-9-]+).*/\1/' <<<"$heading")"

# "zorvath (1.0.0) unstable; urgency=medium": a native package, so no Debian revision.
debian_version="$(head -n1 "$debian" | sed -nE 's/^zorvath \(([^)]+)\).*/\1/p')"
[ -n "$debian_version" ] || fail "$debian: the first line does not read 'zorvath (VERSION) ...'"

# The first <release> element is the newest; its attributes may come in any order.
release="$(grep -m1 -oE '<release[[:space:]][^>]*>' "$metainfo" || true)"
[ -n "$release" ] || fail "$metainfo: no <release version=... date=...> element"
metainfo_version="$(sed -nE 's/.*[[:space:]]version="([^"]*)".*/\1/p' <<<"$release")"
metainfo_date="$(sed -nE 's/.*[[:space:]]date="([^"]*)".*/\1/p' <<<"$release")"
[ -n "$metainfo_version" ] || fail "$metainfo: the first <release> has no version"
[ -n "$metainfo_date" ] || fail "$metainfo: the first <release> has no date"

cmake_version="$(sed -nE 's/^[[:space:]]*project[[:space:]]*\([[:space:]]*zorvath[[:space:]]+VERSION[[:space:]]+([0-9.]+).*/\1/Ip' \
    "$cmake" | head -n1)"
[ -n "$cmake_version" ] || fail "$cmake: no 'project(zorvath VERSION x.y.z ...)' line"

# The version most of the four agree on is taken as meant, so that the one file left behind
# is named alone; with no such version all four are named.
files=("$changelog" "$debian" "$metainfo" "$cmake")
versions=("$changelog_version" "$debian_version" "$metainfo_version" "$cmake_version")
majority="$(printf '%s\n' "${versions[@]}" | sort | uniq -c | sort -rn |
    awk 'NR == 1 { top = $1; v = $2 } NR == 2 && $1 == top { v = "" } END { print v }')"
if [ -z "$majority" ]; then
    fail "the versions disagree: $changelog ${versions[0]}, $debian ${versions[1]}, $metainfo ${versions[2]}, $cmake ${versions[3]}"
fi
for i in "${!files[@]}"; do
    if [ "${versions[$i]}" != "$majority" ]; then
        fail "${files[$i]} says version ${versions[$i]} where the others say $majority"
    fi
done

if [ "$metainfo_date" != "$changelog_date" ]; then
    fail "$metainfo dates release $metainfo_version $metainfo_date where $changelog says $changelog_date"
fi

echo "check-versions.sh: version $majority of $changelog_date in $changelog, $debian, $metainfo and $cmake"

#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 the Zorvath developers
# SPDX-License-Identifier: GPL-2.0-or-later

# scripts/check-versions.sh on copies of the four files it reads: it passes on them as they
# are, and fails in one line naming the right file when one of them is changed.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

metainfo=desktop/io.github.zorvath.Zorvath.metainfo.xml
files=(CHANGELOG.md debian/changelog "$metainfo" CMakeLists.txt scripts/check-versions.sh)

# Each case: a name | the file changed | a sed script run on it | the exit status wanted |
# an extended regular expression the one line printed must match.
# The sed scripts change whatever version the tree has now, so a new release needs no edit.
cases=(
    "as committed|||0|^check-versions.sh: version [0-9.]+ of [0-9-]+ in "
    "changelog version|CHANGELOG.md|0,/^## \[[0-9]/s/^## \[[0-9.]*\]/## [9.9.9]/|1|^check-versions.sh: CHANGELOG.md says version 9.9.9"
    "changelog date|CHANGELOG.md|0,/^## \[[0-9]/s/\] - [0-9-]*/] - 1999-01-01/|1|^check-versions.sh: $metainfo dates release [0-9.]+ [0-9-]+ where CHANGELOG.md says 1999-01-01$"
    "changelog without a release|CHANGELOG.md|/^## \[[0-9]/d|1|^check-versions.sh: CHANGELOG.md: no release heading"
    "older releases below the newest|CHANGELOG.md|\$a ## [0.0.1] - 1999-01-01|0|^check-versions.sh: version "
    "debian version|debian/changelog|1s/([^)]*)/(9.9.9)/|1|^check-versions.sh: debian/changelog says version 9.9.9"
    "debian first line unreadable|debian/changelog|1s/^zorvath /other /|1|^check-versions.sh: debian/changelog: the first line"
    "metainfo version|$metainfo|0,/<release /s/version=\"[^\"]*\"/version=\"9.9.9\"/|1|^check-versions.sh: $metainfo says version 9.9.9"
    "metainfo date|$metainfo|0,/<release /s/date=\"[^\"]*\"/date=\"1999-01-01\"/|1|^check-versions.sh: $metainfo dates release [0-9.]+ 1999-01-01 where CHANGELOG.md says "
    "metainfo attributes swapped|$metainfo|0,/<release /s/<release version=\"\([^\"]*\)\" date=\"\([^\"]*\)\"/<release date=\"\2\" version=\"\1\"/|0|^check-versions.sh: version "
    "metainfo without a release|$metainfo|/<release[ >]/d|1|^check-versions.sh: $metainfo: no <release"
    "cmake version|CMakeLists.txt|s/^project(zorvath VERSION [0-9.]*/project(zorvath VERSION 9.9.9/|1|^check-versions.sh: CMakeLists.txt says version 9.9.9"
)

failures=0
n=0
for entry in "${cases[@]}"; do
    IFS='|' read -r name file script want pattern <<<"$entry"
    tree="$work/$((++n))"
    for f in "${files[@]}"; do
        mkdir -p "$tree/$(dirname "$f")"
        cp "$here/$f" "$tree/$f"
    done
    if [ -n "$file" ]; then
        sed -i -e "$script" "$tree/$file"
        if cmp -s "$here/$file" "$tree/$file"; then
            echo "FAIL $name: the change did not apply to $file"
            failures=$((failures + 1))
            continue
        fi
    fi
    status=0
    out="$("$tree/scripts/check-versions.sh" 2>&1)" || status=$?
    lines="$(grep -c '' <<<"$out")"
    if [ "$status" -ne "$want" ] || [ "$lines" -ne 1 ] || ! grep -qE "$pattern" <<<"$out"; then
        echo "FAIL $name: exit $status (wanted $want), $lines lines (wanted 1), printed:"
        while IFS= read -r line; do echo "    $line"; done <<<"$out"
        echo "    wanted a line matching: $pattern"
        failures=$((failures + 1))
    else
        echo "ok   $name: $out"
    fi
done

if [ "$failures" -ne 0 ]; then
    echo "check_versions_test.sh: $failures of ${#cases[@]} cases failed"
    exit 1
fi
echo "check_versions_test.sh: all ${#cases[@]} cases behave"

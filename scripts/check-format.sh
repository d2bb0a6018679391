#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 the Zorvath developers
# SPDX-License-Identifier: GPL-2.0-or-later

# Fails naming every project source file (.cpp, .h, .c; not in build folders or node_modules)
# that clang-format would change under the root's .clang-format. The version is pinned to
# Debian 12's clang-format 14: another version formats some lines differently.
set -euo pipefail
cd "$(dirname "$0")/.."
format=clang-format-14

if ! command -v "$format" >/dev/null || ! "$format" --version | grep -q 'version 14\.'; then
    echo "check-format.sh: needs clang-format 14 as $format (Debian 12: apt-get install clang-format)" >&2
    exit 1
fi

mapfile -t files < <(find . \( -name 'build*' -o -name node_modules -o -name '.*' ! -name . \) \
    -prune -o -type f \( -name '*.cpp' -o -name '*.h' -o -name '*.c' \) -print |
    sed 's|^\./||' | LC_ALL=C sort)
drift=()
for f in "${files[@]}"; do
    "$format" --dry-run -Werror "$f" >/dev/null 2>&1 || drift+=("$f")
done
if [ ${#drift[@]} -ne 0 ]; then
    printf '%s\n' "${drift[@]}"
    echo "check-format.sh: ${#drift[@]} of ${#files[@]} files are not formatted; $format -i FILE fixes one" >&2
    exit 1
fi
echo "check-format.sh: ${#files[@]} files formatted ($format)"

#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 the Zorvath developers
# SPDX-License-Identifier: GPL-2.0-or-later

# Packs PNG pictures into one Windows icon file: make-ico.sh OUT.ico A.png B.png ...
# Each picture goes in whole (Windows takes PNG icons since Vista), sized from its header.
set -euo pipefail
out="$1"
shift
le16() { printf "\\x$(printf %02x $(($1 & 255)))\\x$(printf %02x $(($1 >> 8 & 255)))"; }
le32() { le16 $(($1 & 65535)); le16 $(($1 >> 16)); }
# The width and height of a PNG, big-endian at bytes 16 and 20.
dim() { od -An -tu1 -j "$2" -N4 "$1" | awk '{print $1*16777216 + $2*65536 + $3*256 + $4}'; }
{
    le16 0
    le16 1
    le16 $#
    offset=$((6 + 16 * $#))
    for png in "$@"; do
        w=$(dim "$png" 16)
        h=$(dim "$png" 20)
        size=$(stat -c %s "$png")
        # 256 is written as 0.
        printf "\\x$(printf %02x $((w & 255)))\\x$(printf %02x $((h & 255)))"
        printf '\x00\x00'
        le16 1
        le16 32
        le32 "$size"
        le32 "$offset"
        offset=$((offset + size))
    done
    cat "$@"
} >"$out"

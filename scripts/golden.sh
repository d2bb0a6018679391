#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 the Zorvath developers
# SPDX-License-Identifier: GPL-2.0-or-later

# Replays every recording in tests/fixtures/ headless and compares the SHA-256 of its trace
# with tests/fixtures/traces.sha256.
#   scripts/golden.sh check  ZORVATH    fail on any difference (the test suite runs this)
#   scripts/golden.sh update ZORVATH    write the digests and the pinned traces anew
# Only update after a deliberate change of behaviour, and name that change in the commit.
#
# The digests decide. Each pinned trace is kept beside them as NAME.trace.jsonl.gz only so
# that a failing check can show the first line that moved; check refuses a pinned trace
# whose digest is not the pinned one, so the two cannot drift apart.
set -euo pipefail
usage="usage: golden.sh check|update ZORVATH"
mode="${1:?$usage}"
bin="${2:?$usage}"
case "$mode" in
check | update) ;;
*)
    echo "$usage" >&2
    exit 2
    ;;
esac
here="$(cd "$(dirname "$0")/.." && pwd)"
fixtures="$here/tests/fixtures"
sums="$fixtures/traces.sha256"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# The width a trace line is cut to around its first difference: frame lines run past 1500
# characters, and the difference is all that matters.
width=160

# first_difference PINNED NOW: the first line in which the two traces part, both sides cut
# to $width characters around the first character that differs.
first_difference() {
    awk -v width="$width" '
        NR == FNR { pinned[FNR] = $0; npinned = FNR; next }
        { now[FNR] = $0; nnow = FNR }
        END {
            last = npinned > nnow ? npinned : nnow
            for (i = 1; i <= last; i++) {
                a = i <= npinned ? pinned[i] : ""
                b = i <= nnow ? now[i] : ""
                if (i <= npinned && i <= nnow && a == b) continue
                col = 1
                while (col <= length(a) && substr(a, col, 1) == substr(b, col, 1)) col++
                from = col > width / 3 ? col - int(width / 3) : 1
                printf "  first difference at line %d, character %d:\n", i, col
                show("pinned", a, i <= npinned, from)
                show("now   ", b, i <= nnow, from)
                exit
            }
        }
        function show(side, line, there, from,    cut) {
            if (!there) { printf "    %s: (the trace has ended)\n", side; return }
            cut = substr(line, from, width)
            if (from > 1) cut = "..." cut
            if (from + width <= length(line)) cut = cut "..."
            printf "    %s: %s\n", side, cut
        }
    ' "$1" "$2"
}

failed=0
digests="$work/digests"
: >"$digests"
for rec in "$fixtures"/*.rec; do
    name="$(basename "$rec")"
    # A fresh data folder each time: the trace shows the best distance read at start-up.
    mkdir -p "$work/data-$name"
    status=0
    "$bin" --headless --replay "$rec" --data-dir "$work/data-$name" \
        --trace "$work/$name.jsonl" 2>"$work/$name.err" >/dev/null || status=$?
    if [ "$status" -ne 0 ]; then
        echo "golden.sh: $name: the replay failed with exit code $status:" >&2
        sed 's/^/  /' "$work/$name.err" >&2
        failed=1
        continue
    fi
    echo "$(sha256sum <"$work/$name.jsonl" | cut -d' ' -f1)  $name" >>"$digests"
done
if [ "$failed" -ne 0 ]; then
    echo "golden.sh: a recorded game no longer replays (above)" >&2
    exit 1
fi

if [ "$mode" = update ]; then
    cp "$digests" "$sums"
    rm -f "$fixtures"/*.trace.jsonl.gz
    while read -r _ name; do
        # -n leaves the name and time out, so the same trace is always the same bytes.
        gzip -9n -c "$work/$name.jsonl" >"$fixtures/${name%.rec}.trace.jsonl.gz"
    done <"$sums"
    cat "$sums"
    exit 0
fi

# Every pinned name must still have its recording, and the other way round.
if ! diff -u <(cut -d' ' -f3 "$sums") <(cut -d' ' -f3 "$digests") >"$work/names"; then
    echo "golden.sh: the recordings in tests/fixtures/ are not the ones in traces.sha256 (- pinned, + present):" >&2
    tail -n +3 "$work/names" | grep '^[-+]' >&2 || true
    exit 1
fi

while read -r pinned_sum name; do
    now_sum="$(awk -v name="$name" '$2 == name { print $1 }' "$digests")"
    pinned_gz="$fixtures/${name%.rec}.trace.jsonl.gz"
    pinned="$work/$name.pinned.jsonl"
    if [ ! -f "$pinned_gz" ] || ! gzip -dc "$pinned_gz" >"$pinned" 2>/dev/null; then
        echo "golden.sh: $name: tests/fixtures/${name%.rec}.trace.jsonl.gz is missing or damaged" >&2
        failed=1
        continue
    fi
    gz_sum="$(sha256sum <"$pinned" | cut -d' ' -f1)"
    if [ "$gz_sum" != "$pinned_sum" ]; then
        echo "golden.sh: $name: tests/fixtures/${name%.rec}.trace.jsonl.gz is not the trace whose digest traces.sha256 pins (golden.sh update writes both)" >&2
        failed=1
        continue
    fi
    if [ "$now_sum" = "$pinned_sum" ]; then
        continue
    fi
    echo "golden.sh: $name no longer plays to its pinned trace" >&2
    echo "  pinned $pinned_sum" >&2
    echo "  now    $now_sum" >&2
    if [ -s "$work/$name.err" ]; then
        echo "  the replay said:" >&2
        sed 's/^/    /' "$work/$name.err" >&2
    fi
    first_difference "$pinned" "$work/$name.jsonl" >&2
    failed=1
done <"$sums"
if [ "$failed" -ne 0 ]; then
    exit 1
fi
echo "golden.sh: $(wc -l <"$sums") recordings replay to their pinned traces"

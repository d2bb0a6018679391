#!/usr/bin/env bash
# Replays every recording in tests/fixtures/ headless and compares the SHA-256 of its trace
# with tests/fixtures/traces.sha256.
#   scripts/golden.sh check  ZORVATH    fail on any difference (the test suite runs this)
#   scripts/golden.sh update ZORVATH    write the digests anew
# Only update after a deliberate change of behaviour, and name that change in the commit.
set -euo pipefail
mode="${1:?usage: golden.sh check|update ZORVATH}"
bin="${2:?usage: golden.sh check|update ZORVATH}"
here="$(cd "$(dirname "$0")/.." && pwd)"
fixtures="$here/tests/fixtures"
sums="$fixtures/traces.sha256"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

digests="$work/digests"
: >"$digests"
for rec in "$fixtures"/*.rec; do
    name="$(basename "$rec")"
    # A fresh data folder each time: the trace shows the best distance read at start-up.
    mkdir -p "$work/data-$name"
    "$bin" --headless --replay "$rec" --data-dir "$work/data-$name" \
        --trace "$work/$name.jsonl" 2>/dev/null
    echo "$(sha256sum <"$work/$name.jsonl" | cut -d' ' -f1)  $name" >>"$digests"
done

case "$mode" in
update)
    cp "$digests" "$sums"
    cat "$sums"
    ;;
check)
    if ! diff -u "$sums" "$digests"; then
        echo "golden.sh: a recorded game no longer plays to the same trace (above: - pinned, + now)" >&2
        exit 1
    fi
    echo "golden.sh: $(wc -l <"$sums") recordings replay to their pinned traces"
    ;;
*)
    echo "usage: golden.sh check|update ZORVATH" >&2
    exit 2
    ;;
esac

#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 the Zorvath developers
# SPDX-License-Identifier: GPL-2.0-or-later

# Builds the libFuzzer targets of tests/fuzz with clang and runs each for SECONDS (default
# 60) from its committed seeds in tests/fuzz/corpus/<target>/. New inputs the fuzzer finds
# go to build-fuzz/corpus/, findings to build-fuzz/findings/, each target's log to
# build-fuzz/logs/. Exits 1 on a finding. Without clang it says so and skips.
#   scripts/fuzz.sh [SECONDS] [TARGET...]     targets: those of tests/fuzz/CMakeLists.txt
# ZORVATH_FUZZ_BUILD names another build folder, ZORVATH_FUZZ_JOBS the build's jobs.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-60}"
shift || true
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
    read -r -a targets < <(sed -n 's/^set(FUZZ_TARGETS \(.*\))$/\1/p' tests/fuzz/CMakeLists.txt) || true
    [ ${#targets[@]} -gt 0 ] || { echo "fuzz: no FUZZ_TARGETS in tests/fuzz/CMakeLists.txt" >&2; exit 1; }
fi

runtime="$(clang++ -print-file-name=libclang_rt.fuzzer-x86_64.a 2>/dev/null || true)"
if ! command -v clang++ >/dev/null || [ ! -e "$runtime" ]; then
    echo "fuzz: skipped, clang++ with libFuzzer (clang, libclang-rt-14-dev) is not installed"
    exit 0
fi

build="${ZORVATH_FUZZ_BUILD:-build-fuzz}"
cmake -S . -B "$build" -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZORVATH_FUZZ=ON \
    -DZORVATH_TESTS=OFF -DZORVATH_BENCH=OFF -DZORVATH_TOOLS=OFF >/dev/null
cmake --build "$build" -j "${ZORVATH_FUZZ_JOBS:-$(nproc)}" --target fuzz_all >/dev/null

# The readers write their inputs to files; in memory that costs no disk syncs.
if [ -d /dev/shm ] && [ -w /dev/shm ]; then export TMPDIR=/dev/shm; fi
mkdir -p "$build/findings" "$build/logs"
status=0
for t in "${targets[@]}"; do
    mkdir -p "$build/corpus/$t"
    log="$build/logs/$t.log"
    # The first folder takes what the fuzzer finds, so the committed seeds stay as they are.
    if ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
        "$build/tests/fuzz/fuzz_$t" -max_total_time="$seconds" -timeout=10 \
        -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$build/findings/$t-" \
        "$build/corpus/$t" "tests/fuzz/corpus/$t" >"$log" 2>&1; then
        runs="$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")"
        echo "fuzz $t: ${runs:-?} inputs in ${seconds} s, no finding"
    else
        status=1
        echo "fuzz $t: FINDING (log: $log, input: $build/findings/$t-*)"
        grep -E "ERROR|SUMMARY|runtime error|terminate|^ *#[0-9]+ " "$log" | head -30 || true
    fi
done
exit "$status"

#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 the Zorvath developers
# SPDX-License-Identifier: GPL-2.0-or-later

# Installs what the tests need, builds everything and runs every test: once on a normal GCC
# build (with the static checks: layers, format, clang-tidy, reuse lint), then the web build
# in headless Chromium, the Windows build under Wine, once built by clang, once under AddressSanitizer and
# UndefinedBehaviorSanitizer; then the fuzz targets for 5 s each (scripts/fuzz.sh runs them
# longer).
set -euo pipefail
cd "$(dirname "$0")"
scripts/deps.sh --test
jobs="$(nproc)"
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy

cmake --preset test >/dev/null
cmake --build --preset test -j "$jobs"
ctest --preset test -j "$jobs"

# The web build in headless Chromium, picture for picture beside the desktop build.
scripts/web-deps.sh --test
scripts/web-test.sh build-test/zorvath

# The Windows build under Wine, digest for digest beside the Linux build.
scripts/windows-test.sh build-test/zorvath

# The same suite from a second compiler.
cmake --preset clang >/dev/null
cmake --build --preset clang -j "$jobs"
ctest --preset clang -j "$jobs"

cmake --preset sanitize >/dev/null
cmake --build --preset sanitize -j "$jobs"
# The suppressions are for the libraries' own leaks; their tally is no line of ours.
ASAN_OPTIONS=detect_leaks=1 LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp:print_suppressions=0" \
    UBSAN_OPTIONS=print_stacktrace=1 \
    ctest --preset sanitize -j "$jobs"

scripts/fuzz.sh 5

#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 the Zorvath developers
# SPDX-License-Identifier: GPL-2.0-or-later

# Builds the game for 64-bit Windows on Debian: installs MinGW-w64, NSIS and FluidSynth
# (apt-get, with sudo when you are not root), cross-builds Release into build-windows/ and
# packs the zip and the installer into out/. The last line names the zip.
set -euo pipefail
cd "$(dirname "$0")"
scripts/apt-install.sh g++-mingw-w64-x86-64-posix mingw-w64-tools binutils-mingw-w64-x86-64 \
    nsis fluidsynth timgm6mb-soundfont libstb-dev zip cmake
cmake -S . -B build-windows -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake \
    -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build-windows -j "${JOBS:-2}"

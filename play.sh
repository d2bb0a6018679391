#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 the Zorvath developers
# SPDX-License-Identifier: GPL-2.0-or-later

# Installs what the game needs, builds it and starts it. Extra arguments go to the game.
set -euo pipefail
cd "$(dirname "$0")"
scripts/deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DZORVATH_TESTS=OFF -DZORVATH_BENCH=OFF \
    -DZORVATH_TOOLS=OFF >/dev/null
cmake --build build -j "$(nproc)" --target zorvath
exec build/zorvath "$@"

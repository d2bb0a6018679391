#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 the Zorvath developers
# SPDX-License-Identifier: GPL-2.0-or-later

# Builds the web page into build-web/ (index.html, zorvath.js/.wasm/.data, the tunes, the
# manifest with its icons and the service worker that keeps them all).
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --preset web >/dev/null
cmake --build --preset web -j "$(nproc)"

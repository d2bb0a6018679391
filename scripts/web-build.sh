#!/usr/bin/env bash
# Builds the web page into build-web/ (index.html, zorvath.js/.wasm/.data, the tunes).
set -euo pipefail
cd "$(dirname "$0")/.."
emcmake cmake -S . -B build-web -DZORVATH_WEB=ON -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build-web -j "$(nproc)"

#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 the Zorvath developers
# SPDX-License-Identifier: GPL-2.0-or-later

# Installs what the web build and its browser test need on Debian 12: Emscripten with the
# acorn its optimizer wants, FluidSynth, the soundfont and the MP3 encoder for the tunes,
# Node; with --test also the browsers the suites drive (Chromium, and Firefox ESR with
# PulseAudio for its sound) and the test's npm packages (from the lock file).
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
cd "$here/.."
packages=(emscripten node-acorn cmake make fluidsynth timgm6mb-soundfont lame)
if [ "${1:-}" = "--test" ]; then
    packages+=(chromium firefox-esr pulseaudio)
fi
command -v node >/dev/null 2>&1 || packages+=(nodejs)
command -v npm >/dev/null 2>&1 || packages+=(npm)
"$here/apt-install.sh" "${packages[@]}"
if [ "${1:-}" = "--test" ]; then
    npm ci --prefix tests/web --no-audit --no-fund --loglevel=error
fi

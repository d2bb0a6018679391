#!/usr/bin/env bash
# Installs what the web build and its browser test need on Debian 12: Emscripten with the
# acorn its optimizer wants, FluidSynth, the soundfont and an Ogg Vorbis encoder for the
# tunes, Node and Chromium; with --test also the test's npm packages (from the lock file).
set -euo pipefail
cd "$(dirname "$0")/.."
packages=(emscripten node-acorn cmake make fluidsynth timgm6mb-soundfont vorbis-tools)
if [ "${1:-}" = "--test" ]; then
    packages+=(chromium)
fi
command -v node >/dev/null 2>&1 || packages+=(nodejs)
command -v npm >/dev/null 2>&1 || packages+=(npm)
missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
    sudo=""
    [ "$(id -u)" -ne 0 ] && sudo="sudo"
    $sudo apt-get update
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "${missing[@]}"
fi
if [ "${1:-}" = "--test" ]; then
    npm ci --prefix tests/web --no-audit --no-fund --loglevel=error
fi

#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 the Zorvath developers
# SPDX-License-Identifier: GPL-2.0-or-later

# The browser test: builds the web page, then drives it in headless Chromium beside the
# desktop build's headless run (NATIVE, by default build-test/zorvath), then in headless
# Firefox where firefox-esr is installed. Skipped, in one line, when the web toolchain or
# Chromium is missing, and its Firefox half when Firefox or the PulseAudio it sounds through
# is (scripts/web-deps.sh --test installs them).
set -euo pipefail
cd "$(dirname "$0")/.."
native="${1:-build-test/zorvath}"
for tool in emcmake node npm fluidsynth lame cmake; do
    if ! command -v "$tool" >/dev/null 2>&1; then
        echo "web test skipped: $tool is missing (scripts/web-deps.sh --test installs it)"
        exit 0
    fi
done
if [ -z "${ZORVATH_CHROMIUM:-}" ] && ! command -v chromium >/dev/null 2>&1; then
    echo "web test skipped: chromium is missing (scripts/web-deps.sh --test installs it)"
    exit 0
fi
[ -d tests/web/node_modules/puppeteer-core ] || npm ci --prefix tests/web --no-audit --no-fund --loglevel=error
# The little server web.sh uses must outlive any request.
node --test tests/web-serve.test.mjs
scripts/web-build.sh
# Every suite of tests/web runs in each browser, each run in a browser of its own; the first
# that fails ends it.
suites() {
    local started=$SECONDS
    for suite in tests/web/*_test.mjs; do
        ZORVATH_BROWSER="$1" node "$suite" build-web "$native"
    done
    echo "web suites in $1: $((SECONDS - started)) s"
}
suites chromium
if [ -z "${ZORVATH_FIREFOX:-}" ] && ! command -v firefox-esr >/dev/null 2>&1; then
    echo "web test in Firefox skipped: firefox-esr is missing (scripts/web-deps.sh --test installs it)"
elif ! command -v pulseaudio >/dev/null 2>&1; then
    echo "web test in Firefox skipped: pulseaudio is missing (scripts/web-deps.sh --test installs it)"
else
    suites firefox
fi

#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 the Zorvath developers
# SPDX-License-Identifier: GPL-2.0-or-later

# The browser test: builds the web page, then drives it in headless Chromium beside the
# desktop build's headless run (NATIVE, by default build-test/zorvath). Skipped, in one line,
# when the web toolchain or the browser is missing (scripts/web-deps.sh --test installs them).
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
# Every suite of tests/web runs, each in a browser of its own; the first that fails ends it.
for suite in tests/web/*_test.mjs; do
    node "$suite" build-web "$native"
done

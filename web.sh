#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 the Zorvath developers
# SPDX-License-Identifier: GPL-2.0-or-later

# Installs what the web build needs (apt-get, with sudo when you are not root), builds the
# game for a browser into build-web/ and serves it on http://localhost:8000/ (PORT=N for
# another port) with a small Node server bound to 127.0.0.1. Ctrl+C stops the server.
set -euo pipefail
cd "$(dirname "$0")"
scripts/web-deps.sh
scripts/web-build.sh
echo "zorvath: serving build-web/ for a browser on this address (Ctrl+C stops it):"
exec node scripts/web-serve.mjs build-web "${PORT:-8000}"

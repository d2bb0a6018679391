#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 the Zorvath developers
# SPDX-License-Identifier: GPL-2.0-or-later

# Installs what building, playing and testing need on Debian 12; with --package, what
# building the Debian package needs.
set -euo pipefail
packages=(
    build-essential cmake pkg-config
    libsdl2-dev libsdl2-image-dev libfluidsynth-dev timgm6mb-soundfont
    libfreetype-dev fonts-vlgothic fonts-dotgothic16 libsndfile1-dev zlib1g-dev
    libgtest-dev libgmock-dev libbenchmark-dev
    xvfb xauth libxtst-dev
    desktop-file-utils appstream man-db util-linux reuse
    clang libclang-rt-14-dev clang-tidy clang-format
)
if [ "${1:-}" = "--package" ]; then
    packages=(build-essential debhelper dpkg-dev fakeroot git lintian)
fi
"$(dirname "$0")/apt-install.sh" "${packages[@]}"

#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 the Zorvath developers
# SPDX-License-Identifier: GPL-2.0-or-later

# Installs on Debian 12 what building and playing the game need; with --test, also what the
# asset tools, the tests and the static checks need; with --package, what building the
# Debian package needs.
set -euo pipefail
play=(
    build-essential cmake pkg-config
    libsdl2-dev libsdl2-image-dev libfluidsynth-dev libstb-dev timgm6mb-soundfont
)
case "${1:-}" in
    "") packages=("${play[@]}") ;;
    --test)
        packages=(
            "${play[@]}"
            libfreetype-dev fonts-vlgothic fonts-dotgothic16 libsndfile1-dev zlib1g-dev
            libgtest-dev libgmock-dev libbenchmark-dev
            xvfb xauth libxtst-dev
            desktop-file-utils appstream man-db util-linux reuse
            clang libclang-rt-14-dev clang-tidy clang-format
        )
        ;;
    --package) packages=(build-essential debhelper dpkg-dev fakeroot git lintian) ;;
    *)
        echo "usage: deps.sh [--test|--package]" >&2
        exit 2
        ;;
esac
"$(dirname "$0")/apt-install.sh" "${packages[@]}"

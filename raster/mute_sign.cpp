// SPDX-FileCopyrightText: 2026 the Zorvath developers
// SPDX-License-Identifier: GPL-2.0-or-later

#include "raster/mute_sign.h"

#include <algorithm>

namespace zv {
namespace {

// In the picture's top right corner, clear of the title's border.
constexpr int kLeft = 384, kTop = 4, kSize = 20;
constexpr Pixel kSignPlate = 0x101848;  // dark, so the sign reads over the sky and the road
constexpr Pixel kSignWhite = 0xFFFFFF;
constexpr Pixel kSignRed = 0xFF5050;

}  // namespace

std::vector<MuteSign::Patch> MuteSign::Patches() const {
    std::vector<Patch> out;
    if (!Shows()) return out;
    const auto fill = [&out](int x, int y, int w, int h, Pixel colour) {
        out.push_back({kLeft + x, kTop + y, w, h, colour});
    };
    fill(0, 0, kSize, kSize, kSignPlate);
    // The speaker: its box, then its cone widening to the right.
    fill(3, 8, 3, 4, kSignWhite);
    for (int i = 0; i < 4; ++i) fill(6 + i, 7 - i, 1, 6 + 2 * i, kSignWhite);
    if (muted_) {
        // A cross beside it.
        for (int i = 0; i < 5; ++i) {
            fill(12 + i, 7 + i, 1, 1, kSignRed);
            fill(16 - i, 7 + i, 1, 1, kSignRed);
        }
        return out;
    }
    // Two waves beside it.
    fill(12, 8, 1, 4, kSignWhite);
    fill(14, 6, 1, 8, kSignWhite);
    fill(16, 4, 1, 12, kSignWhite);
    return out;
}

void MuteSign::Paint(Picture& p) const {
    for (const Patch& r : Patches()) {
        for (int row = std::max(r.y, 0); row < std::min(r.y + r.h, p.height); ++row) {
            const int from = std::max(r.x, 0), to = std::min(r.x + r.w, p.width);
            if (from >= to) continue;
            std::fill_n(p.pixels.begin() + static_cast<std::ptrdiff_t>(row) * p.width + from,
                        to - from, r.colour);
        }
    }
}

}  // namespace zv

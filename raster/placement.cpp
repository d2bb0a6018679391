// SPDX-FileCopyrightText: 2026 the Zorvath developers
// SPDX-License-Identifier: GPL-2.0-or-later

#include "raster/placement.h"

#include <algorithm>

#include "raster/composition.h"

namespace zv {
namespace {

// As --scale allows; a desktop of any size opens no larger.
constexpr long long kLargestScale = 16;

}  // namespace

Rect PicturePlace(int cw, int ch, bool integerScaling) {
    int w = kClientWidth, h = kClientHeight;
    if (integerScaling) {
        const int scale = std::max(1, std::min(cw / kClientWidth, ch / kClientHeight));
        w = kClientWidth * scale;
        h = kClientHeight * scale;
    } else if (cw * kClientHeight < ch * kClientWidth) {
        w = cw;
        h = cw * kClientHeight / kClientWidth;
    } else {
        h = ch;
        w = ch * kClientWidth / kClientHeight;
    }
    return {(cw - w) / 2, (ch - h) / 2, w, h};
}

int OpeningScale(int usableW, int usableH) {
    // 90%, in whole pixels: the room a desktop leaves round a window it places.
    const long long w = static_cast<long long>(usableW) * 9 / 10;
    const long long h = static_cast<long long>(usableH) * 9 / 10;
    const long long scale = std::min(w / kClientWidth, h / kClientHeight);
    return static_cast<int>(std::clamp<long long>(scale, 1, kLargestScale));
}

std::array<Rect, 4> BordersAround(const Rect& place, int cw, int ch) {
    // Clamped to the window, so a picture cut at the edges leaves no border of negative size.
    const int x0 = std::clamp(place.x, 0, cw), x1 = std::clamp(place.x + place.w, 0, cw);
    const int y0 = std::clamp(place.y, 0, ch), y1 = std::clamp(place.y + place.h, 0, ch);
    return {Rect{0, 0, cw, y0}, Rect{0, y1, cw, ch - y1}, Rect{0, y0, x0, y1 - y0},
            Rect{x1, y0, cw - x1, y1 - y0}};
}

}  // namespace zv

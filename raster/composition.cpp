// SPDX-FileCopyrightText: 2026 the Zorvath developers
// SPDX-License-Identifier: GPL-2.0-or-later

#include "raster/composition.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <iterator>
#include <utility>

namespace zv {
namespace {

constexpr Pixel kShadow = Rgb(128, 128, 128);
constexpr Pixel kDarkShadow = Rgb(64, 64, 64);
constexpr Pixel kLight = Rgb(255, 255, 255);
constexpr Pixel kFace = Rgb(212, 208, 200);

void Plot(Picture& out, int x, int y, Pixel p) {
    if (x >= 0 && y >= 0 && x < out.width && y < out.height) {
        out.pixels[static_cast<size_t>(y) * out.width + x] = p;
    }
}

// The colour of border ring `ring` (0 outermost) on the top/left or bottom/right side.
Pixel BorderColour(Border border, int ring, bool topLeft) {
    if (border == Border::Flat) return kBlack;
    if (ring == 0) return topLeft ? kShadow : kLight;
    return topLeft ? kDarkShadow : kFace;
}

// The rows [first, second) of the client area that drawing `s` paints from edge to edge:
// its border rings and drawable area fill its outer rectangle, which spans the client
// area's width. Empty when it is not so.
std::pair<int, int> RowsPainted(const Surface& s) {
    const int b = s.BorderWidth();
    if (!s.visible || s.DrawWidth() != s.Width() - 2 * b || s.DrawHeight() != s.Height() - 2 * b ||
        s.Left() > 0 || s.Left() + s.Width() < kClientWidth) {
        return {0, 0};
    }
    const int top = std::clamp(s.Top(), 0, kClientHeight);
    return {top, std::clamp(s.Top() + s.Height(), top, kClientHeight)};
}

}  // namespace

void Composition::DrawSurface(Picture& out, const Surface& s) const {
    const int b = s.BorderWidth();
    for (int ring = 0; ring < b; ++ring) {
        const int l = s.Left() + ring, t = s.Top() + ring;
        const int r = s.Left() + s.Width() - 1 - ring, bt = s.Top() + s.Height() - 1 - ring;
        for (int x = l; x <= r; ++x) {
            Plot(out, x, t, BorderColour(s.GetBorder(), ring, true));
            Plot(out, x, bt, BorderColour(s.GetBorder(), ring, false));
        }
        for (int y = t; y <= bt; ++y) {
            Plot(out, l, y, BorderColour(s.GetBorder(), ring, true));
            Plot(out, r, y, BorderColour(s.GetBorder(), ring, false));
        }
    }
    const int ox = s.Left() + b, oy = s.Top() + b;
    const int y0 = std::max(0, -oy), y1 = std::min(s.DrawHeight(), out.height - oy);
    const int x0 = std::max(0, -ox), x1 = std::min(s.DrawWidth(), out.width - ox);
    for (int y = y0; x0 < x1 && y < y1; ++y) {
        const Pixel* row = s.Row(y);
        std::copy(row + x0, row + x1,
                  out.pixels.begin() + static_cast<ptrdiff_t>(oy + y) * out.width + ox + x0);
    }
    if (bar_ != nullptr && bar_->host == &s && bar_->visible) {
        const int w = static_cast<int>(std::lround(bar_->width));
        for (int y = 0; y < bar_->height; ++y) {
            for (int x = 0; x < w; ++x) {
                if (x >= s.DrawWidth() || y >= s.DrawHeight()) continue;
                const bool edge = x == 0 || y == 0 || x == w - 1 || y == bar_->height - 1;
                Plot(out, ox + bar_->x + x, oy + bar_->y + y, edge ? bar_->outline : bar_->fill);
            }
        }
    }
}

Picture Composition::Compose() const {
    Picture out;
    ComposeInto(out);
    return out;
}

void Composition::ComposeInto(Picture& out) const {
    out.width = kClientWidth;
    out.height = kClientHeight;
    out.bitsPerPixel = 32;
    out.pixels.resize(static_cast<size_t>(kClientWidth) * kClientHeight);
    // A surface that paints the whole client area hides the window's own surface and every
    // surface beneath it, so the picture starts there; rows that a surface paints from edge
    // to edge need no black beneath them. Every pixel is written either way.
    auto last = stack_.end();  // one past the lowest surface that can be seen
    bool covered = false;
    std::array<bool, kClientHeight> painted{};
    for (auto it = stack_.begin(); it != stack_.end(); ++it) {
        const auto [top, bottom] = RowsPainted(**it);
        if (top == 0 && bottom == kClientHeight) {
            last = it + 1;
            covered = true;
            break;
        }
        std::fill(painted.begin() + top, painted.begin() + std::max(top, bottom), true);
    }
    if (!covered) {
        for (int y = 0; y < kClientHeight; ++y) {
            if (!painted[y]) {
                std::fill_n(out.pixels.begin() + static_cast<ptrdiff_t>(y) * kClientWidth,
                            kClientWidth, kBlack);
            }
        }
        if (label_ != nullptr && label_->visible) {
            for (int y = 0; y < label_->picture.height; ++y) {
                for (int x = 0; x < label_->picture.width; ++x) {
                    Plot(out, label_->left + x, label_->top + y, label_->picture.At(x, y));
                }
            }
        }
    }
    for (auto it = std::make_reverse_iterator(last); it != stack_.rend(); ++it) {
        if ((*it)->visible) DrawSurface(out, **it);
    }
}

}  // namespace zv

// SPDX-FileCopyrightText: 2026 the Zorvath developers
// SPDX-License-Identifier: GPL-2.0-or-later

#include "raster/surface.h"

#include <algorithm>
#include <limits>
#include <utility>

namespace zv {

Surface::Surface(int left, int top, int outerWidth, int outerHeight, Border border, Pixel back)
    : left_(left), top_(top), border_(border), back_(back) {
    Resize(outerWidth, outerHeight);
}

void Surface::Resize(int outerWidth, int outerHeight) {
    // Every game sets the road's height again; the same size keeps every pixel as it is.
    if (outerWidth == outerWidth_ && outerHeight == outerHeight_) return;
    const int b = 2 * BorderWidth();
    const int w = std::max(0, outerWidth - b);
    const int h = std::max(0, outerHeight - b);
    std::vector<Pixel> bits(static_cast<size_t>(w) * h, back_);
    const int keepW = std::min(w, drawWidth_);
    const int keepH = std::min(h, drawHeight_);
    for (int y = 0; y < keepH; ++y) {
        std::copy_n(bits_.begin() + static_cast<ptrdiff_t>(y) * drawWidth_, keepW,
                    bits.begin() + static_cast<ptrdiff_t>(y) * w);
    }
    bits_ = std::move(bits);
    outerWidth_ = outerWidth;
    outerHeight_ = outerHeight;
    drawWidth_ = w;
    drawHeight_ = h;
}

bool Surface::ReadOutside(int x, int y, Pixel& out) const {
    if (!HasRepeat()) return false;
    // Step back along the repeat until the point lies inside, a few steps at most.
    for (int i = 0; i < 8 && !Contains(x, y); ++i) {
        x -= repeatX_;
        y -= repeatY_;
    }
    // A step that lands beside the picture takes its nearest edge column: the road's sides
    // are plain black, so this continues them.
    if (y >= 0 && y < drawHeight_) x = std::clamp(x, 0, drawWidth_ - 1);
    if (!Contains(x, y)) return false;
    out = Get(x, y);
    return true;
}

namespace {
// ReadOutside steps back along the repeat at most this often.
constexpr int kRepeatSteps = 8;
}  // namespace

Surface::OutsideRun Surface::ReadOutsideRun(int x, int y, int most) const {
    // ReadOutside takes the first of its steps back along the repeat that lands inside. Step
    // j lands inside for x in [j * repeatX, j * repeatX + width) when its row is inside, so
    // the winning step changes only at the ends of those intervals.
    OutsideRun run;
    int end = x + most;
    int step = -1;
    for (int j = 0; j <= kRepeatSteps; ++j) {
        const int row = y - j * repeatY_;
        if (row < 0 || row >= drawHeight_) continue;
        const int lo = j * repeatX_, hi = lo + drawWidth_;
        if (x < lo) {
            end = std::min(end, lo);
        } else if (x < hi) {
            end = std::min(end, hi);
            if (step < 0) step = j;
        }
    }
    run.length = end - x;
    if (!HasRepeat()) return run;
    if (step >= 0) {
        run.from = Row(y - step * repeatY_) + (x - step * repeatX_);
        return run;
    }
    // No step lands inside: the last one takes the nearest edge column when its row is inside.
    const int row = y - kRepeatSteps * repeatY_;
    if (row >= 0 && row < drawHeight_) {
        run.from = Row(row) + std::clamp(x - kRepeatSteps * repeatX_, 0, drawWidth_ - 1);
        run.repeated = true;
    }
    return run;
}

int Surface::OutsideRowsAlike(int y) const {
    // The runs change only where the row of some step enters or leaves the picture.
    int rows = std::numeric_limits<int>::max();
    for (int j = 0; j <= kRepeatSteps; ++j) {
        const int row = y - j * repeatY_;
        if (row < 0) rows = std::min(rows, -row);
        if (row >= 0 && row < drawHeight_) rows = std::min(rows, drawHeight_ - row);
    }
    return rows;
}

void Surface::LayPicture(const Picture& picture) {
    std::fill(bits_.begin(), bits_.end(), back_);
    const int w = std::min(picture.width, drawWidth_);
    const int h = std::min(picture.height, drawHeight_);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) Set(x, y, picture.At(x, y));
    }
}

}  // namespace zv

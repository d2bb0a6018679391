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

void Surface::CopyFields(const Surface& other) {
    left_ = other.left_;
    top_ = other.top_;
    outerWidth_ = other.outerWidth_;
    outerHeight_ = other.outerHeight_;
    border_ = other.border_;
    drawWidth_ = other.drawWidth_;
    drawHeight_ = other.drawHeight_;
    back_ = other.back_;
    repeatX_ = other.repeatX_;
    repeatY_ = other.repeatY_;
    visible = other.visible;
    dropsDraws = other.dropsDraws;
}

Surface::Surface(const Surface& other) {
    *this = other;
}

Surface& Surface::operator=(const Surface& other) {
    if (this == &other) return *this;
    WillBeDrawnWhole();
    CopyFields(other);
    if (other.shows_ == nullptr) {
        bits_ = other.bits_;
        return *this;
    }
    CopyRowsOf(*other.shows_);
    return *this;
}

Surface::Surface(Surface&& other) noexcept {
    *this = std::move(other);
}

Surface& Surface::operator=(Surface&& other) noexcept {
    if (this == &other) return *this;
    // Views are tied to where a surface lies, so both sides first hold their own pixels.
    other.Own();
    WillBeDrawnWhole();
    CopyFields(other);
    bits_ = std::move(other.bits_);
    return *this;
}

Surface::~Surface() {
    // Whoever shows these rows takes its copy first.
    WillBeDrawnWhole();
}

void Surface::CopyRowsOf(const Surface& source) {
    bits_.resize(static_cast<size_t>(drawWidth_) * drawHeight_);
    for (int y = 0; y < drawHeight_; ++y) {
        std::copy_n(source.Row(y), drawWidth_,
                    bits_.begin() + static_cast<ptrdiff_t>(y) * drawWidth_);
    }
}

void Surface::StopShowing(bool copy) {
    if (shows_ == nullptr) return;
    if (copy) CopyRowsOf(*shows_);
    shows_->shownBy_ = nullptr;
    shows_ = nullptr;
}

void Surface::TakeOwnPixels() {
    // The one showing these rows copies them while they are still as it was shown them.
    if (shownBy_ != nullptr) shownBy_->StopShowing(true);
    StopShowing(true);
}

bool Surface::ShowRowsOf(const Surface& source) {
    if (&source == this || source.shows_ != nullptr || source.drawWidth_ < drawWidth_ ||
        source.drawHeight_ < drawHeight_) {
        return false;
    }
    WillBeDrawnWhole();
    if (source.shownBy_ != nullptr) source.shownBy_->StopShowing(true);
    shows_ = &source;
    source.shownBy_ = this;
    return true;
}

void Surface::WillBeDrawnWhole() {
    if (shownBy_ != nullptr) shownBy_->StopShowing(true);
    StopShowing(false);
}

void Surface::Resize(int outerWidth, int outerHeight) {
    // Every game sets the road's height again; the same size keeps every pixel as it is.
    if (outerWidth == outerWidth_ && outerHeight == outerHeight_) return;
    Own();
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
    Own();
    const int w = std::min(picture.width, drawWidth_);
    const int h = std::min(picture.height, drawHeight_);
    // Only where the picture leaves some of the surface does the back colour show.
    if (w < drawWidth_ || h < drawHeight_) std::fill(bits_.begin(), bits_.end(), back_);
    // A row at a time: every picture is laid at start-up, while the player waits.
    for (int y = 0; y < h; ++y) {
        const Pixel* from = picture.pixels.data() + static_cast<size_t>(y) * picture.width;
        std::transform(from, from + w, Row(y), [](Pixel p) { return p & kColourBits; });
    }
}

}  // namespace zv

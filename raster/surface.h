// SPDX-FileCopyrightText: 2026 the Zorvath developers
// SPDX-License-Identifier: GPL-2.0-or-later

// A placed rectangle of the window with a border and, usually, a bitmap that keeps
// everything drawn into it.
#pragma once
#include <cstddef>
#include <string>
#include <vector>

#include "raster/picture.h"
#include "raster/pixel.h"

namespace zv {

enum class Border { None = 0, Flat = 1, Sunken = 2 };

class Surface {
   public:
    Surface() = default;
    Surface(int left, int top, int outerWidth, int outerHeight, Border border, Pixel back);
    // A copy holds pixels of its own, even of a surface that shows another's rows.
    Surface(const Surface& other);
    Surface& operator=(const Surface& other);
    Surface(Surface&& other) noexcept;
    Surface& operator=(Surface&& other) noexcept;
    ~Surface();

    // Placement in the window's client area; sizes read back are outer sizes.
    int Left() const { return left_; }
    int Top() const { return top_; }
    int Width() const { return outerWidth_; }
    int Height() const { return outerHeight_; }
    void Move(int left, int top) { left_ = left, top_ = top; }
    // Pixels inside both the old and the new drawable area keep their values; new ones
    // take the back colour.
    void Resize(int outerWidth, int outerHeight);
    void SetHeight(int outerHeight) { Resize(outerWidth_, outerHeight); }

    Border GetBorder() const { return border_; }
    int BorderWidth() const { return static_cast<int>(border_); }
    int DrawWidth() const { return drawWidth_; }
    int DrawHeight() const { return drawHeight_; }
    Pixel BackColour() const { return back_; }

    bool visible = true;
    // While set, every blit onto the surface is dropped (a frame nobody is shown).
    bool dropsDraws = false;

    // Lays a picture at drawable (0, 0) over the back colour.
    void LayPicture(const Picture& picture);

    bool Contains(int x, int y) const {
        return x >= 0 && y >= 0 && x < drawWidth_ && y < drawHeight_;
    }
    Pixel Get(int x, int y) const { return Row(y)[x]; }
    void Set(int x, int y, Pixel p) { Row(y)[x] = p & kColourBits; }
    // Get that answers the back colour outside the drawable area instead of failing.
    Pixel GetOr(int x, int y, Pixel outside) const { return Contains(x, y) ? Get(x, y) : outside; }

    // Declares that the picture repeats under a shift of (dx, dy): a read outside the
    // drawable area then answers the pixel the repeat puts there.
    void SetRepeat(int dx, int dy) { repeatX_ = dx, repeatY_ = dy; }
    bool HasRepeat() const { return repeatX_ != 0 || repeatY_ != 0; }
    // The pixel a read at (x, y) outside the drawable area gives; false when there is none.
    bool ReadOutside(int x, int y, Pixel& out) const;

    // What ReadOutside gives for (x, y), (x + 1, y), ... as long as it stays one piece: a
    // run of picture pixels along a row, one pixel repeated, or nothing at all.
    struct OutsideRun {
        int length = 0;               // 1 to `most`
        const Pixel* from = nullptr;  // the first pixel read; null when there is none
        bool repeated = false;        // every pixel of the run reads *from
    };
    OutsideRun ReadOutsideRun(int x, int y, int most) const;
    // How many rows from y on split into the same runs; on each row down, `from` moves one
    // row down the picture.
    int OutsideRowsAlike(int y) const;

    Pixel* Row(int y) {
        Own();
        return bits_.data() + static_cast<size_t>(y) * drawWidth_;
    }
    const Pixel* Row(int y) const {
        if (shows_ != nullptr) return shows_->Row(y);
        return bits_.data() + static_cast<size_t>(y) * drawWidth_;
    }
    // How many pixels apart the rows Row gives lie.
    std::ptrdiff_t Stride() const { return shows_ != nullptr ? shows_->drawWidth_ : drawWidth_; }

    // A copy of `source`'s pixels over the whole drawable area, from the same places, made
    // by showing its rows until either surface is drawn on or resized; only then are they
    // copied. False, and nothing done, unless `source` covers the area with pixels of its own.
    bool ShowRowsOf(const Surface& source);
    // What the surface holds now will never be read: it is drawn whole before anything
    // looks at it again, so rows it shows need not be copied first.
    void WillBeDrawnWhole();

   private:
    // Before the surface is drawn on: it holds its own pixels, and one that shows them
    // takes its copy.
    void Own() {
        if (shows_ != nullptr || shownBy_ != nullptr) TakeOwnPixels();
    }
    void TakeOwnPixels();
    void StopShowing(bool copy);
    // Its drawable area from the same places of `source`, into pixels of its own.
    void CopyRowsOf(const Surface& source);
    void CopyFields(const Surface& other);

    int left_ = 0, top_ = 0, outerWidth_ = 0, outerHeight_ = 0;
    Border border_ = Border::None;
    int drawWidth_ = 0, drawHeight_ = 0;
    Pixel back_ = kBlack;
    int repeatX_ = 0, repeatY_ = 0;
    std::vector<Pixel> bits_;
    const Surface* shows_ = nullptr;  // whose rows it shows instead of bits_
    mutable Surface* shownBy_ = nullptr;
};

}  // namespace zv

// SPDX-FileCopyrightText: 2026 the Zorvath developers
// SPDX-License-Identifier: GPL-2.0-or-later

// A placed rectangle of the window with a border and, usually, a bitmap that keeps
// everything drawn into it.
#pragma once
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
    Pixel Get(int x, int y) const { return bits_[Index(x, y)]; }
    void Set(int x, int y, Pixel p) { bits_[Index(x, y)] = p & kColourBits; }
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

    Pixel* Row(int y) { return bits_.data() + static_cast<size_t>(y) * drawWidth_; }
    const Pixel* Row(int y) const { return bits_.data() + static_cast<size_t>(y) * drawWidth_; }

   private:
    size_t Index(int x, int y) const { return static_cast<size_t>(y) * drawWidth_ + x; }

    int left_ = 0, top_ = 0, outerWidth_ = 0, outerHeight_ = 0;
    Border border_ = Border::None;
    int drawWidth_ = 0, drawHeight_ = 0;
    Pixel back_ = kBlack;
    int repeatX_ = 0, repeatY_ = 0;
    std::vector<Pixel> bits_;
};

}  // namespace zv

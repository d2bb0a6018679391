// SPDX-FileCopyrightText: 2026 the Zorvath developers
// SPDX-License-Identifier: GPL-2.0-or-later

// The window's picture: its surfaces in stacking order, the gauge bar, the label picture on
// the window's own surface, and the composition of all of them into the picture a player sees.
#pragma once
#include <vector>

#include "raster/surface.h"

namespace zv {

constexpr int kClientWidth = 409;
constexpr int kClientHeight = 253;

// A filled rectangle with a one-pixel outline, drawn inside a surface's drawable area.
struct Bar {
    const Surface* host = nullptr;
    int x = 0, y = 0;
    double width = 0;  // a fractional width that only ever holds whole numbers
    int height = 0;
    Pixel fill = kBlack;
    Pixel outline = kBlack;
    bool visible = true;
};

// A picture drawn on the window's own surface, beneath every surface.
struct Label {
    Picture picture;
    int left = 0, top = 0;
    bool visible = true;
};

class Composition {
   public:
    // Surfaces front first; they must outlive the window.
    void SetStacking(std::vector<const Surface*> frontToBack) { stack_ = std::move(frontToBack); }
    void SetBar(Bar* bar) { bar_ = bar; }
    void SetLabel(Label* label) { label_ = label; }

    // What the window shows now, composed from scratch.
    Picture Compose() const;
    // Every pixel of `out`, which keeps its buffer from one frame to the next.
    void ComposeInto(Picture& out) const;

   private:
    void DrawSurface(Picture& out, const Surface& s) const;

    std::vector<const Surface*> stack_;
    Bar* bar_ = nullptr;
    Label* label_ = nullptr;
};

}  // namespace zv

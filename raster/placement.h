// SPDX-FileCopyrightText: 2026 the Zorvath developers
// SPDX-License-Identifier: GPL-2.0-or-later

// Where a desktop window puts the game's picture: centred at the largest whole scale that
// fits, or filling the window while keeping its shape, with black borders round it.
#pragma once
#include <array>

namespace zv {

struct Rect {
    int x = 0, y = 0, w = 0, h = 0;
    bool operator==(const Rect&) const = default;
};

// The picture's place in a window of `cw` x `ch` pixels. A whole scale is never below 1: in a
// window smaller than the picture it is cut at its edges.
Rect PicturePlace(int cw, int ch, bool integerScaling);

// The scale a window opens at on a desktop whose usable part is `usableW` x `usableH`: the
// largest whole one whose picture fits within 90% of it both ways, and 1 on a desktop too
// small for that (or one that could not be measured).
int OpeningScale(int usableW, int usableH);

// The parts of the window outside `place` (above, below, left, right), each empty (w or h
// of 0) where the picture reaches that edge.
std::array<Rect, 4> BordersAround(const Rect& place, int cw, int ch);

}  // namespace zv

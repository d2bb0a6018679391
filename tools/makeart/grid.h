// SPDX-FileCopyrightText: 2026 the Zorvath developers
// SPDX-License-Identifier: GPL-2.0-or-later

// Pixel art kept as text: a legend of one-character colours and a grid of those characters.
//
//   # comment
//   legend
//   .  none            (a character that is no colour: outside the figure)
//   K  000000  outline (character, RRGGBB, free words)
//   grid
//   ..KK..
#pragma once
#include <map>
#include <string>
#include <vector>

#include "image.h"

namespace makeart {

struct Grid {
    std::map<char, Colour> colours;  // characters absent here are "none"
    std::vector<std::string> rows;

    int Width() const { return rows.empty() ? 0 : static_cast<int>(rows[0].size()); }
    int Height() const { return static_cast<int>(rows.size()); }
    bool Solid(int x, int y) const {
        return colours.count(rows[static_cast<size_t>(y)][static_cast<size_t>(x)]) != 0;
    }
    Colour At(int x, int y) const {
        return colours.at(rows[static_cast<size_t>(y)][static_cast<size_t>(x)]);
    }
};

// Reads a grid file; throws std::runtime_error naming the file and line on a fault.
Grid LoadGrid(const std::string& path);

}  // namespace makeart

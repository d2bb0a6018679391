// SPDX-FileCopyrightText: 2026 the Zorvath developers
// SPDX-License-Identifier: GPL-2.0-or-later

// The occupancy map: one pixel per obstacle, its colour the obstacle's kind; and the
// fall, crash and heal tests that read the pixel under the runner.
#pragma once
#include "common/game_record.h"
#include "raster/pixel.h"
#include "raster/surface.h"

namespace zv {

constexpr int kCell = 30;  // pixels of road per map pixel
constexpr int kRunnerRow = 6;
constexpr Pixel kMapEmpty = kWhite;
constexpr Pixel kMapHole = Rgb(0, 0, 0);
constexpr Pixel kMapBlock = Rgb(0, 0, 255);
constexpr Pixel kMapHeal = Rgb(255, 0, 0);

// Map colour of an obstacle kind (1..3).
Pixel MapColour(int kind);
void MapSet(Surface& map, int col, int row, Pixel colour);
Pixel MapGet(const Surface& map, int col, int row);
// Integer division that rounds toward minus infinity, as the map's cells do.
constexpr int FloorDiv(int a, int b) {
    return a / b - ((a % b != 0) && ((a < 0) != (b < 0)));
}

// What the runner found under it in a frame.
enum class Collision { None, Fall, Crash, Heal };

// The tests after the frame is shown, in their order: a hole under a runner on the ground,
// then a block, then a heal tile under a runner on the ground while the game runs.
Collision Collide(const GameRecord& v, const Surface& map);

}  // namespace zv

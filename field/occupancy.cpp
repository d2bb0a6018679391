// SPDX-FileCopyrightText: 2026 the Zorvath developers
// SPDX-License-Identifier: GPL-2.0-or-later

#include "field/occupancy.h"

namespace zv {
Pixel MapColour(int kind) {
    switch (kind) {
        case kHole:
            return kMapHole;
        case kBlock:
            return kMapBlock;
        default:
            return kMapHeal;
    }
}

void MapSet(Surface& map, int col, int row, Pixel colour) {
    if (map.Contains(col, row)) map.Set(col, row, colour);
}

Pixel MapGet(const Surface& map, int col, int row) {
    // The surface answers its back colour outside its drawable area, like a read off the edge.
    return map.GetOr(col, row, kMapEmpty);
}

Collision Collide(const GameRecord& v, const Surface& map) {
    // A death clears the map, so once one test finds something the later ones find nothing.
    const Pixel under = MapGet(map, FloorDiv(v.CharX, kCell), kRunnerRow);
    if (v.Jumping == 0 && under == kMapHole) return Collision::Fall;
    if (under == kMapBlock) return Collision::Crash;
    if (v.Jumping == 0 && v.GameState == kRunning && under == kMapHeal) return Collision::Heal;
    return Collision::None;
}

}  // namespace zv

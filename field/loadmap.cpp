// SPDX-FileCopyrightText: 2026 the Zorvath developers
// SPDX-License-Identifier: GPL-2.0-or-later

#include "field/loadmap.h"

#include "base/numeric.h"

namespace zv {
namespace {

constexpr int kPhases = 5;
constexpr int kLanes = 8;
constexpr int kRollRange = 30;
constexpr int kEmptyAbove = 20;  // rolls above this leave the lane empty
constexpr int kHoleUpTo = 10;
constexpr int kBlockRoll = 4;
constexpr int kHealRoll = 16;
constexpr int kHealPhase = 1;

}  // namespace

void LoadMap(GameRecord& v, Rng& rng) {
    v.WaveNo = W16(v.WaveNo + 1);
    if (v.WaveNo == kPhases) v.WaveNo = 0;
    if (v.WaveDue != 1) return;
    v.WaveDue = 0;
    for (int lane = 1; lane <= kLanes; ++lane) {
        v.Roll = W16(static_cast<int>(RoundHalfEven(kRollRange * rng.Next())));
        if (v.Roll > kEmptyAbove) continue;
        const int s = v.NextObj;
        v.ObjX[s] = W16(30 * lane + 135);
        v.ObjCol[s] = W16(30 * lane + 30);
        v.ObjY[s] = 0;
        if (v.Roll <= kHoleUpTo) v.ObjKind[s] = kHole;
        if (v.Roll == kBlockRoll) v.ObjKind[s] = kBlock;
        if (v.Roll == kHealRoll && v.WaveNo == kHealPhase) v.ObjKind[s] = kHealTile;
        // A roll that wrote no kind still uses up the slot number.
        v.NextObj = W16(v.NextObj + 1);
        if (v.NextObj > kSlots - 1) v.NextObj = 0;
    }
}

}  // namespace zv

// SPDX-FileCopyrightText: 2026 the Zorvath developers
// SPDX-License-Identifier: GPL-2.0-or-later

// The one record of the game window's variables, zero-filled when the window is made.
#pragma once
#include <cstdint>

namespace zv {

using i16 = std::int16_t;
using i32 = std::int32_t;

// Values of GameState.
enum : i16 { kRunning = 0, kGameOver = 1, kBackAtTitle = 2 };
// Values of ObjKind.
enum : i16 { kFree = 0, kHole = 1, kBlock = 2, kHealTile = 3 };
// Values of DeathRow: the row of the cause-of-death sheet.
enum : i16 { kFall = 0, kCrash = 22, kExhaustion = 44 };
// Slots of Anim.
enum AnimSlot { kAnimRow = 0, kAnimStep = 1, kAnimDivider = 2, kScrollStep = 3 };

constexpr int kSlots = 40;
constexpr int kChasers = 11;
constexpr int kHiSlots = 61;

struct GameRecord {
    i16 CharX = 0;     // runner's x on the back buffer; moves 5 a frame toward CharTX
    i16 CharTX = 0;    // the lane the runner heads for, held within LaneBase + 60 .. + 270
    i16 CharY = 0;     // top of the runner's sprite: 180 on the ground, less in a jump or bob
    i16 GroundY = 0;   // ground line: below it the runner rises 10 a frame
    i16 LaneBase = 0;  // origin of the lane grid, base of CharTX's limits
    i16 Anim[6] = {};  // animation and scroll counters, by AnimSlot
    i16 Jumping = 0;   // 1 while a jump is under way
    i16 VelY = 0;      // vertical speed taken from CharY every frame: the jump arc and the bob
    i32 LastTick = 0;  // clock reading as the last frame began
    i32 NowTick = 0;   // latest clock reading of the frame loop
    i16 WaveNo = 0;    // spawner phase, cycling 0..4 a frame at a time
    i16 Level = 0;     // speed level: the frame period is 40 - Level ms
    i32 HiSlots[kHiSlots] = {};     // the best-distance file's 61 numbers as last read or written
    i32 BestDist = 0;               // best distance so far, shown in the caption
    i16 ObjX[kSlots] = {};          // per obstacle slot: x of its tile on the back buffer
    i16 ObjCol[kSlots] = {};        // per obstacle slot: 30 x its occupancy-map column
    i16 ObjY[kSlots] = {};          // per obstacle slot: y of its tile; ObjY / 30 is its map row
    i16 ObjKind[kSlots] = {};       // per obstacle slot: kHole, kBlock, kHealTile or kFree
    i16 ChaserKind[kChasers] = {};  // per pursuer: the sheet it is drawn from, B1(0) or B1(1)
    i16 ChaserY[kChasers] = {};     // per pursuer: y on the back buffer
    i16 NextObj = 0;                // the obstacle slot the spawner fills next, 39 down to 0
    i16 Roll = 0;                   // the spawner's last roll, 0..30
    i16 WaveDue = 0;                // 1 when a wave is to be spawned at the next frame
    i16 ScrollX = 0;                // x offset into the road for the frame's copy: 0, 3 .. 12
    i16 ScrollY = 0;                // y offset into the road: 0, -6 .. -24
    i32 Distance = 0;               // distance of this game: one metre per frame
    i32 DigDiv = 0;                 // readout scratch: the place value being drawn
    i32 Digit = 0;                  // readout scratch: the digit being drawn
    i32 DigRest = 0;                // readout scratch: what remains of the number
    i16 GameState = 0;              // kRunning, kGameOver or kBackAtTitle
    i16 DeathRow = 0;               // cause of death, as its row in the cause sheet SERI
};

// Arithmetic on the record's members wraps at their width, as the members are exactly
// 16 or 32 bits wide.
constexpr i16 W16(int v) {
    return static_cast<i16>(v);
}

}  // namespace zv

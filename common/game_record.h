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
    i16 CharX = 0;
    i16 CharTX = 0;
    i16 CharY = 0;
    i16 GroundY = 0;
    i16 LaneBase = 0;
    i16 Anim[6] = {};
    i16 Jumping = 0;
    i16 VelY = 0;
    i32 LastTick = 0;
    i32 NowTick = 0;
    i16 WaveNo = 0;
    i16 Level = 0;
    i32 HiSlots[kHiSlots] = {};
    i32 BestDist = 0;
    i16 ObjX[kSlots] = {};
    i16 ObjCol[kSlots] = {};
    i16 ObjY[kSlots] = {};
    i16 ObjKind[kSlots] = {};
    i16 ChaserKind[kChasers] = {};
    i16 ChaserY[kChasers] = {};
    i16 NextObj = 0;
    i16 Roll = 0;
    i16 WaveDue = 0;
    i16 ScrollX = 0;
    i16 ScrollY = 0;
    i32 Distance = 0;
    i32 DigDiv = 0;
    i32 Digit = 0;
    i32 DigRest = 0;
    i16 GameState = 0;
    i16 DeathRow = 0;
};

// Arithmetic on the record's members wraps at their width, as the members are exactly
// 16 or 32 bits wide.
constexpr i16 W16(int v) {
    return static_cast<i16>(v);
}

}  // namespace zv

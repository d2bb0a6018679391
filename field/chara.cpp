// SPDX-FileCopyrightText: 2026 the Zorvath developers
// SPDX-License-Identifier: GPL-2.0-or-later

#include "field/chara.h"

namespace zv {
namespace {

constexpr int kEase = 5;     // sideways pixels per frame
constexpr int kPullUp = 10;  // per frame while below the ground line
constexpr int kLaneWidth = 30;
constexpr int kLeftLimit = 60;  // above LaneBase
constexpr int kRightLimit = 270;
constexpr int kJumpSpeed = 6;
constexpr int kJumpEnd = -7;
constexpr int kLandingY = 180;
constexpr int kBobTurn = -4;
constexpr int kBobSpeed = 3;
constexpr int kFramesPerTick = 3;
constexpr int kLastRow = 52;
constexpr int kRowStep = 26;
constexpr int kScrollCycle = 15;

}  // namespace

void Chara(GameRecord& v, Frame& f) {
    FrameInput& in = f.seen;
    if (v.CharTX < v.CharX) v.CharX = W16(v.CharX - kEase);
    if (v.CharTX > v.CharX) v.CharX = W16(v.CharX + kEase);
    if (v.CharY > v.GroundY) v.CharY = W16(v.CharY - kPullUp);

    in.joy[0] = f.input.JoyDir();

    // Every operand is read, whatever the earlier ones gave.
    bool atTarget = v.CharTX == v.CharX;
    in.left = f.input.Held(Key::Left);
    in.joy[1] = f.input.JoyDir();
    if (atTarget && (in.left || in.joy[1] == kJoyLeft)) v.CharTX = W16(v.CharTX - kLaneWidth);

    atTarget = v.CharTX == v.CharX;
    in.right = f.input.Held(Key::Right);
    in.joy[2] = f.input.JoyDir();
    if (atTarget && (in.right || in.joy[2] == kJoyRight)) v.CharTX = W16(v.CharTX + kLaneWidth);

    const bool onGround = v.Jumping == 0;
    in.space = f.input.Held(Key::Space);
    if (onGround && (in.space || f.input.JoyBtn() != 0)) {
        v.Jumping = 1;
        v.VelY = kJumpSpeed;
    }

    if (v.CharTX < v.LaneBase + kLeftLimit) v.CharTX = W16(v.LaneBase + kLeftLimit);
    if (v.CharTX > v.LaneBase + kRightLimit) v.CharTX = W16(v.LaneBase + kRightLimit);

    if (v.Jumping == 1) {
        v.CharY = W16(v.CharY - v.VelY);
        v.VelY = W16(v.VelY - 1);
        if (v.VelY <= kJumpEnd) {
            v.Jumping = 0;
            v.CharY = kLandingY;
        }
    }
    if (v.Jumping == 0) {
        v.CharY = W16(v.CharY - v.VelY);
        v.VelY = W16(v.VelY - 1);
        if (v.VelY <= kBobTurn) v.VelY = kBobSpeed;
    }

    v.Anim[kAnimDivider] = W16(v.Anim[kAnimDivider] + 1);
    if (v.Anim[kAnimDivider] >= kFramesPerTick) {
        v.Anim[kAnimDivider] = 0;
        v.Anim[kAnimRow] = W16(v.Anim[kAnimRow] + v.Anim[kAnimStep]);
        if (v.Anim[kAnimRow] == kLastRow) v.Anim[kAnimStep] = -kRowStep;
        if (v.Anim[kAnimRow] == 0) v.Anim[kAnimStep] = kRowStep;
        v.ScrollX = W16(v.ScrollX + v.Anim[kScrollStep]);
        v.ScrollY = W16(v.ScrollY - 2 * v.Anim[kScrollStep]);
        if (v.ScrollX >= kScrollCycle) {
            v.ScrollX = 0;
            v.ScrollY = 0;
            v.WaveDue = 1;
        }
    }
}

}  // namespace zv

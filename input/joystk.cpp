// SPDX-FileCopyrightText: 2026 the Zorvath developers
// SPDX-License-Identifier: GPL-2.0-or-later

#include "input/joystk.h"

#include "base/numeric.h"

namespace zv {

bool JoyStk::JoyInit(Backend& backend) {
    if (backend.JoyCount() == 0) return false;
    JoyReading probe;
    // Two tries at joystick 0; only their status counts.
    if (!backend.JoyRead(0, probe) && !backend.JoyRead(0, probe)) return false;
    JoyId = 0;
    JoyOn = -1;
    JoyReading rest;  // a failed read leaves the fresh record's zeros
    backend.JoyRead(JoyId, rest);
    const double x = static_cast<double>(rest.x);
    JoyRightX = x + x / 2;
    JoyLeftX = static_cast<std::int32_t>(RoundHalfEven(x - x / 2));
    return true;
}

std::int16_t JoyStk::JoyDir(Backend& backend) {
    if (JoyOn == 0) return kJoyNone;
    JoyReading r;
    if (!backend.JoyRead(JoyId, r)) {
        // An unplugged stick is not a stick pushed left: it steers nowhere and holds nothing.
        JoyBtn = 0;
        return kJoyNone;
    }
    std::int16_t code = kJoyNone;
    if (static_cast<double>(r.x) > JoyRightX) code = kJoyRight;
    if (static_cast<std::int64_t>(r.x) < JoyLeftX) code = kJoyLeft;
    JoyBtn = static_cast<std::int16_t>(r.buttons);
    return code;
}

}  // namespace zv

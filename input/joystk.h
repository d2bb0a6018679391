// SPDX-FileCopyrightText: 2026 the Zorvath developers
// SPDX-License-Identifier: GPL-2.0-or-later

// The joystick module: a probe at start-up that takes the stick's rest position, and reads
// that turn the X axis into a direction code and record whether a button is held.
#pragma once
#include <cstdint>

#include "platform/backend.h"

namespace zv {

// Direction codes of JoyDir.
enum : std::int16_t { kJoyNone = 0, kJoyRight = 2, kJoyLeft = 3 };

struct JoyStk {
    std::int16_t JoyOn = 0;  // true -1, false 0
    std::int32_t JoyId = 0;
    double JoyRightX = 0;
    std::int32_t JoyLeftX = 0;
    std::int16_t JoyBtn = 0;

    bool JoyInit(Backend& backend);
    std::int16_t JoyDir(Backend& backend);
};

// A key counts as held while it is down at the moment of the call.
inline bool KeyHeld(Backend& backend, Key key) {
    return backend.AsyncKeyState(key) < -256;
}

}  // namespace zv

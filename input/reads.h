// SPDX-FileCopyrightText: 2026 the Zorvath developers
// SPDX-License-Identifier: GPL-2.0-or-later

// What a frame of play may ask of the machine: the keys and the joystick, read at the moment
// of asking. Nothing else of the backend reaches the play field.
#pragma once
#include <cstdint>

#include "input/joystk.h"
#include "platform/backend.h"

namespace zv {

class InputReads {
   public:
    InputReads(Backend& backend, JoyStk& joy) : backend_(backend), joy_(joy) {}

    bool Held(Key key) { return KeyHeld(backend_, key); }
    std::int16_t JoyDir() { return joy_.JoyDir(backend_); }
    // Nonzero while a button was held at the latest JoyDir.
    std::int16_t JoyBtn() const { return joy_.JoyBtn; }

   private:
    Backend& backend_;
    JoyStk& joy_;
};

}  // namespace zv

// SPDX-FileCopyrightText: 2026 the Zorvath developers
// SPDX-License-Identifier: GPL-2.0-or-later

// Joystick 0 as the game reads it: through SDL's gamepad mappings when it has one (a mapped
// pad's reading), raw otherwise; a stick unplugged and plugged back in is found again.
#pragma once
#include <SDL.h>

#include "platform/backend.h"
#include "platform/gamepad.h"

namespace zv {

class SdlStick {
   public:
    SdlStick() = default;
    ~SdlStick();
    SdlStick(const SdlStick&) = delete;
    SdlStick& operator=(const SdlStick&) = delete;

    int Count();
    bool Read(int id, JoyReading& out);
    // Lets go of the stick; before SDL's joysticks are shut down, so the destructor then has
    // nothing left to close.
    void Close();

   private:
    bool Open(int id);
    PadState ReadPad();

    SDL_Joystick* joystick_ = nullptr;
    SDL_GameController* pad_ = nullptr;  // set when joystick_ is read through a mapping
};

}  // namespace zv

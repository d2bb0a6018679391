// SPDX-FileCopyrightText: 2026 the Zorvath developers
// SPDX-License-Identifier: GPL-2.0-or-later

#include "backends/sdl/stick.h"

#include <algorithm>
#include <utility>

namespace zv {

SdlStick::~SdlStick() {
    Close();
}

int SdlStick::Count() {
    if (SDL_WasInit(SDL_INIT_JOYSTICK) == 0) return 0;
    return std::max(0, SDL_NumJoysticks());
}

bool SdlStick::Read(int id, JoyReading& out) {
    if (SDL_WasInit(SDL_INIT_JOYSTICK) == 0) return false;
    // The update also finds sticks unplugged or plugged in since the last read.
    SDL_JoystickUpdate();
    // A stick plugged back in is a new device to SDL: the old handle stays dead, so open
    // whatever is number `id` now.
    if (joystick_ != nullptr && !SDL_JoystickGetAttached(joystick_)) Close();
    if (joystick_ == nullptr) {
        if (!Open(id)) return false;
        SDL_JoystickUpdate();
    }
    if (!SDL_JoystickGetAttached(joystick_)) return false;
    if (pad_ != nullptr) {
        out = PadReading(ReadPad());
        return true;
    }
    out.x = static_cast<std::uint32_t>(SDL_JoystickGetAxis(joystick_, 0) + 32768);
    std::uint32_t held = 0;
    for (int b = 0; b < SDL_JoystickNumButtons(joystick_); ++b) {
        held += SDL_JoystickGetButton(joystick_, b) ? 1u : 0u;
    }
    out.buttons = held;
    return true;
}

bool SdlStick::Open(int id) {
    if (id < 0 || id >= SDL_NumJoysticks()) return false;
    if (SDL_WasInit(SDL_INIT_GAMECONTROLLER) != 0 && SDL_IsGameController(id)) {
        pad_ = SDL_GameControllerOpen(id);
        if (pad_ != nullptr) {
            joystick_ = SDL_GameControllerGetJoystick(pad_);
            return true;
        }
    }
    joystick_ = SDL_JoystickOpen(id);
    return joystick_ != nullptr;
}

void SdlStick::Close() {
    if (pad_ != nullptr) {
        SDL_GameControllerClose(pad_);  // closes its joystick too
    } else if (joystick_ != nullptr) {
        SDL_JoystickClose(joystick_);
    }
    pad_ = nullptr;
    joystick_ = nullptr;
}

PadState SdlStick::ReadPad() {
    static constexpr std::pair<SDL_GameControllerButton, PadButton> kButtons[] = {
        {SDL_CONTROLLER_BUTTON_A, PadButton::A},
        {SDL_CONTROLLER_BUTTON_B, PadButton::B},
        {SDL_CONTROLLER_BUTTON_X, PadButton::X},
        {SDL_CONTROLLER_BUTTON_Y, PadButton::Y},
        {SDL_CONTROLLER_BUTTON_BACK, PadButton::Back},
        {SDL_CONTROLLER_BUTTON_GUIDE, PadButton::Guide},
        {SDL_CONTROLLER_BUTTON_START, PadButton::Start},
        {SDL_CONTROLLER_BUTTON_LEFTSTICK, PadButton::LeftStick},
        {SDL_CONTROLLER_BUTTON_RIGHTSTICK, PadButton::RightStick},
        {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, PadButton::LeftShoulder},
        {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, PadButton::RightShoulder},
        {SDL_CONTROLLER_BUTTON_DPAD_UP, PadButton::DpadUp},
        {SDL_CONTROLLER_BUTTON_DPAD_DOWN, PadButton::DpadDown},
        {SDL_CONTROLLER_BUTTON_DPAD_LEFT, PadButton::DpadLeft},
        {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, PadButton::DpadRight},
    };
    PadState s;
    for (const auto& [sdl, ours] : kButtons) {
        s.Set(ours, SDL_GameControllerGetButton(pad_, sdl) != 0);
    }
    s.leftX = SDL_GameControllerGetAxis(pad_, SDL_CONTROLLER_AXIS_LEFTX);
    return s;
}

}  // namespace zv

// SPDX-FileCopyrightText: 2026 the Zorvath developers
// SPDX-License-Identifier: GPL-2.0-or-later

// A gamepad as the game sees it, whatever its make: its buttons by their place on a common
// pad and its left stick's X. The desktop backend and scripted runs both turn it into the one
// joystick reading the game knows.
#pragma once
#include <bitset>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/backend.h"

namespace zv {

// In the order of the names that gamepad mapping lines use for them.
enum class PadButton {
    A,
    B,
    X,
    Y,
    Back,
    Guide,
    Start,
    LeftStick,
    RightStick,
    LeftShoulder,
    RightShoulder,
    DpadUp,
    DpadDown,
    DpadLeft,
    DpadRight,
};
constexpr int kPadButtonCount = 15;

struct PadState {
    std::bitset<kPadButtonCount> held;
    std::int16_t leftX = 0;  // -32768 full left .. 32767 full right

    bool Held(PadButton b) const { return held[static_cast<std::size_t>(b)]; }
    void Set(PadButton b, bool down) { held[static_cast<std::size_t>(b)] = down; }
};

// The d-pad while it is pressed (left 0, right 65535), else the left stick's X on 0..65535
// with its centre at 32767; the button field counts the face buttons, the shoulder buttons
// and Start held.
JoyReading PadReading(const PadState& pad);

// The button a mapping line calls `name` ("a", "leftshoulder", "dpleft", ...).
std::optional<PadButton> PadButtonNamed(std::string_view name);

}  // namespace zv

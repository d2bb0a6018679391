// SPDX-FileCopyrightText: 2026 the Zorvath developers
// SPDX-License-Identifier: GPL-2.0-or-later

#include "platform/gamepad.h"

#include <array>

namespace zv {
namespace {

constexpr std::array<std::string_view, kPadButtonCount> kNames = {
    "a",
    "b",
    "x",
    "y",
    "back",
    "guide",
    "start",
    "leftstick",
    "rightstick",
    "leftshoulder",
    "rightshoulder",
    "dpup",
    "dpdown",
    "dpleft",
    "dpright",
};

// Back and Guide open menus on most systems, and a stick click is too easy to press while
// steering: none of them jumps.
constexpr PadButton kJumpButtons[] = {PadButton::A,
                                      PadButton::B,
                                      PadButton::X,
                                      PadButton::Y,
                                      PadButton::LeftShoulder,
                                      PadButton::RightShoulder,
                                      PadButton::Start};

// Each half of the stick's travel is stretched onto its own half of 0..65535, so that a
// centred stick reads 32767, where the game expects a stick at rest, and both ends reach
// the ends of the range.
std::uint32_t StickX(std::int16_t v) {
    const std::int32_t s = v;
    if (s < 0) return static_cast<std::uint32_t>(32767 - (-s * 32767) / 32768);
    return static_cast<std::uint32_t>(32767 + (s * 32768) / 32767);
}

}  // namespace

JoyReading PadReading(const PadState& pad) {
    JoyReading r;
    // Left wins when both are pressed, as with the arrow keys.
    if (pad.Held(PadButton::DpadLeft)) {
        r.x = 0;
    } else if (pad.Held(PadButton::DpadRight)) {
        r.x = 65535;
    } else {
        r.x = StickX(pad.leftX);
    }
    for (PadButton b : kJumpButtons) r.buttons += pad.Held(b) ? 1u : 0u;
    return r;
}

std::optional<PadButton> PadButtonNamed(std::string_view name) {
    for (std::size_t i = 0; i < kNames.size(); ++i) {
        if (kNames[i] == name) return static_cast<PadButton>(i);
    }
    return std::nullopt;
}

}  // namespace zv

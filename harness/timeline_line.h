// SPDX-FileCopyrightText: 2026 the Zorvath developers
// SPDX-License-Identifier: GPL-2.0-or-later

// One line of an input timeline: what it says, checked, and what it does to the held state.
#pragma once
#include <bitset>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/backend.h"
#include "platform/gamepad.h"
#include "platform/key_names.h"

namespace zv {

// What is held at one moment of a timeline.
struct TimelineState {
    std::bitset<kScancodeCount> keys;  // down, by scancode
    bool Down(int scancode) const { return keys.test(static_cast<std::size_t>(scancode)); }
    bool joyPlugged = true;
    JoyReading joy{32767, 0};  // a raw joystick
    PadState pad;              // a gamepad, at rest until a line moves it
};

struct TimelineLine {
    enum class Kind { Pause, Key, Joy, JoyUnplug, Pad, PadUnplug };
    Kind kind = Kind::Pause;
    std::uint32_t ms = 0;
    std::uint32_t pauseLength = 0;       // Pause
    int scancode = 0;                    // Key
    bool down = false;                   // Key, and Pad with a button
    JoyReading joy;                      // Joy
    std::optional<std::int16_t> stickX;  // Pad: "leftx X"
    std::optional<PadButton> button;     // Pad: "BUTTON down|up"; neither for "plug"

    bool IsChange() const { return kind != Kind::Pause; }
    void Apply(TimelineState& state) const;
};

// What the lines before say, for the checks that look back.
struct TimelineChecks {
    std::uint32_t lastMs = 0;
    bool joystick = false;  // a raw joystick line came
    bool gamepad = false;   // a pad line came
};

// A line that cannot be read: what() says why and shows the line, without its number.
class TimelineLineFault : public std::runtime_error {
   public:
    using std::runtime_error::runtime_error;
};

// Reads `raw` into `out`, false for a line of nothing but blanks and a comment. `words` is
// scratch space, kept by the caller so that a line costs no allocation. Throws
// TimelineLineFault.
bool ReadTimelineLine(std::string_view raw, TimelineChecks& checks, TimelineLine& out,
                      std::vector<std::string_view>& words);

}  // namespace zv
